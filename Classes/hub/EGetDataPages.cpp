/*
 * Fetches information pages over HTTP and scans their HTML with plain string searches. A list page
 * gives link and title pairs, and an article page gives a title, a time and a body. Each fetch
 * runs through pageFetcher_ and calls back later. The callback first adds the received bytes to
 * the Wi-Fi or mobile counter chosen by netStat_, then fills hub fields and finally calls done.
 * readDataLLTJ and saveDataLLTJ copy these counters from and to the client's traffic record.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/state/ClientInfo.h"
#include "Classes/state/localCache.h"

#include <QUrl>

namespace {

const QString kLink = QStringLiteral("a href=");
const QString kBreak = QStringLiteral("<br/>");

bool isAbsolute(const QString& link)
{
    return link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://"));
}

QString trimSpacesAndTabs(const QString& text)
{
    // Only spaces and tabs are trimmed; newlines stay.
    qsizetype from = 0, to = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

} // namespace

QList<state::InfoUnit> EGetData::scanLinkPage(QString text, const QString& server)
{
    QList<state::InfoUnit> items;
    // Each parsed link is cut from the front of text, so every search starts again at 0.
    for (qsizetype at = text.indexOf(kLink); at >= 0; at = text.indexOf(kLink)) {
        const qsizetype from = at + kLink.size();
        const qsizetype close = text.indexOf(u'>', from);
        const qsizetype end = close < 0 ? -1 : text.indexOf(QLatin1String("</a>"), close + 1, Qt::CaseInsensitive);
        // A link without its ">" or "</a>" ends the page's links.
        if (end < 0)
            break;
        // The quote marks around the link are left out.
        QString link = text.mid(from + 1, std::max<qsizetype>(0, close - from - 2));
        if (!isAbsolute(link) && !server.isEmpty()) {
            // Only the first "amp;" is removed, which turns one "&amp;" into "&".
            const qsizetype amp = link.indexOf(QLatin1String("amp;"));
            if (amp >= 0)
                link.remove(amp, 4);
            link = QStringLiteral("http://%1/%2").arg(server, link);
        }
        state::InfoUnit item;
        item.href = link;
        item.title = text.mid(close + 1, end - close - 1);
        items.append(std::move(item));
        // This removes everything up to and including the 4-character "</a>".
        text.remove(0, end + 4);
    }
    return items;
}

std::optional<std::array<QString, 3>> EGetData::scanArticlePage(const QString& text)
{
    const qsizetype p = text.indexOf(QLatin1String("<p>"));
    if (p < 0)
        return std::nullopt;
    // The first <br/> is searched from the start of the text, not from the <p>, which is why the
    // check below compares it with p + 3.
    const qsizetype first = text.indexOf(kBreak);
    const qsizetype second = first < 0 ? -1 : text.indexOf(kBreak, first + kBreak.size());
    // Markers missing or ahead of the paragraph: not an article.
    if (first < p + 3 || second < 0)
        return std::nullopt;
    const qsizetype bodyFrom = second + kBreak.size();
    const qsizetype end = text.indexOf(QLatin1String("</p"), bodyFrom);
    if (end < 0)
        return std::nullopt;
    // For "<p>A<br/>B<br/>C</p>", this gives "A", "B" and "C".
    return std::array<QString, 3>{text.mid(p + 3, first - p - 3),
                                  text.mid(first + kBreak.size(), second - first - kBreak.size()),
                                  trimSpacesAndTabs(text.mid(bodyFrom, end - bodyFrom))};
}

void EGetData::countReceived(qint64 bytes)
{
    // Any netStat_ other than 1 or 2 counts nothing.
    if (netStat_ == 1)
        dataRec_ += float(bytes);
    else if (netStat_ == 2)
        dataRec_3G_ += float(bytes);
}

void EGetData::getInformationTitleData(const QString& url, std::function<void(const QList<state::InfoUnit>&)> done)
{
    pageFetcher_.fetch(QUrl(url), kPageTimeoutMs, kPageLimit, [this, done](const platform::PageFetcher::Result& page) {
        if (!page.ok) {
            // A failed fetch gives done an empty list and leaves info_data_ as it was.
            done({});
            return;
        }
        countReceived(page.body.size());
        info_data_ = QString::fromUtf8(page.body);
        done(scanLinkPage(info_data_, infoServer_));
    });
}

void EGetData::getInformationTextData(const QString& url, std::function<void(const std::optional<QString>&)> done)
{
    pageFetcher_.fetch(QUrl(url), kPageTimeoutMs, kPageLimit, [this, done](const platform::PageFetcher::Result& page) {
        // These are cleared before the page is checked, so a failure leaves all three empty.
        currTitleString_.clear();
        currTimeString_.clear();
        currentString_.clear();
        if (page.ok)
            countReceived(page.body.size());
        const auto article = page.ok ? scanArticlePage(QString::fromUtf8(page.body)) : std::nullopt;
        if (!article) {
            done(std::nullopt);
            return;
        }
        currTitleString_ = article->at(0);
        currTimeString_ = article->at(1);
        currentString_ = article->at(2);
        done(currentString_);
    });
}

void EGetData::readDataLLTJ()
{
    // Without a stored record, the counters keep their current values.
    if (!clientinfos_ || !clientinfos_->dataLltjs)
        return;
    const state::DataLitj& record = *clientinfos_->dataLltjs;
    dataRec_ = record.Wifircvlen;
    dataSend_ = record.Wifisndlen;
    dataRec_3G_ = record.g3rcvlen;
    dataSend_3G_ = record.g3sndlen;
}

void EGetData::saveDataLLTJ()
{
    if (!clientinfos_)
        return;
    // If there is no record yet, an empty one is created before the counters are copied in.
    state::DataLitj& record = clientinfos_->dataLltjs ? *clientinfos_->dataLltjs : clientinfos_->dataLltjs.emplace();
    record.Wifircvlen = dataRec_;
    record.Wifisndlen = dataSend_;
    record.g3rcvlen = dataRec_3G_;
    record.g3sndlen = dataSend_3G_;
    if (clientinfos_->caches)
        clientinfos_->caches->SaveDataLltjInfo(&record);
}
