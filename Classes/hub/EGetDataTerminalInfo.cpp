/*
 * Assembles a ';'-separated terminal description and looks up the public IP address. GetMachinInfo
 * joins machine facts after stripping the characters that could break the field layout.
 * startInterNetIpLookup fetches the broker's echo page, and takeIpPage follows the address in its
 * iframe to a second page and keeps the address found there. A counter tags each lookup, so
 * answers of an older lookup are dropped.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/state/QsConfig.h"
#include "platform/MachineInfo.h"
#include "platform/TextCodec.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// No item may add pairs to the body or shift the items the server reads.
QString clean(QString item)
{
    // Removes &, =, ;, CR, LF and NUL wherever they appear: "a;b=c" becomes "abc".
    static const QRegularExpression unsafe(QStringLiteral("[&=;\\r\\n\\x{0}]"));
    return item.remove(unsafe);
}

// The text between the first marker and the next closing text after it.
QString between(const QString& text, const QString& marker, const QString& closing)
{
    // Empty when the marker, or a closing text after it, is missing; between("x[1]y", "[", "]")
    // gives "1".
    const qsizetype start = text.indexOf(marker);
    if (start < 0)
        return {};
    const qsizetype from = start + marker.size();
    const qsizetype end = text.indexOf(closing, from);
    return end < 0 ? QString() : text.mid(from, end - from);
}

} // namespace

QString EGetData::GetMachinInfo() const
{
    const platform::MachineInfo& machine = platform::MachineInfo::instance();
    const QList<platform::HardwareInterface> interfaces = machine.hardwareInterfaces();
    QString hardware;
    if (!interfaces.isEmpty()) {
        // en1 stands in when en0 is not up.
        const bool useSecond = !interfaces.first().up && interfaces.size() > 1;
        // The chosen address goes through colonHardwareText; with no interfaces the field stays
        // empty.
        hardware = platform::colonHardwareText(interfaces.at(useSecond ? 1 : 0).address);
    }
    const QString semicolon = QStringLiteral(";");
    // The field order is fixed: addresses, host, user, memory, cpu*count, an empty field, OS text,
    // public IP, hardware address, disk serial, an empty field, volume; only the two numbers go
    // unfiltered.
    return clean(machine.ipv4Addresses().join(QLatin1Char(','))) + semicolon + clean(machine.hostName()) + semicolon
           + clean(machine.userFullName()) + semicolon + QString::number(machine.memoryMiB()) + semicolon
           + clean(machine.cpuBrand()) + QLatin1Char('*') + QString::number(machine.processorCount())
           + QStringLiteral(";;OS X ") + clean(machine.osType()) + QLatin1Char(' ') + clean(machine.osRelease())
           + semicolon + clean(GetInterNetIp()) + semicolon + clean(hardware) + semicolon
           + clean(machine.diskSerial()) + QStringLiteral(";;") + clean(machine.volumeUuid());
}

void EGetData::startInterNetIpLookup()
{
    // Incremented even when no page is configured, so pending answers of an earlier lookup are
    // dropped.
    const uint64_t lookup = ++ipLookup_;
    const state::JyConfig* entry = brokerEntry();
    const QString page = entry && entry->jyParams ? entry->jyParams->ipechourl : QString();
    // With no page, interNetIp_ keeps its previous value.
    if (page.isEmpty())
        return;
    ipFetcher_.fetch(QUrl(page), kIpPageTimeoutMs, kIpPageLimit,
                     [this, lookup](const platform::PageFetcher::Result& result) { takeIpPage(lookup, result, true); });
}

void EGetData::takeIpPage(uint64_t lookup, const platform::PageFetcher::Result& page, bool echoPage)
{
    if (lookup != ipLookup_)
        return;
    // Received bytes are counted even when the fetch failed.
    countReceived(page.body.size());
    const QString text = page.ok ? platform::TextCodec::decodeGb18030Lenient(page.body) : QString();
    if (echoPage) {
        const QString address = between(text, QStringLiteral("iframe src=\""), QStringLiteral("\""));
        // An echo page without an iframe address clears the stored IP.
        if (address.isEmpty()) {
            interNetIp_.clear();
            return;
        }
        // Only http(s) addresses are fetched; the fetcher refuses the others.
        ipFetcher_.fetch(QUrl(address), kIpPageTimeoutMs, kIpPageLimit,
                         [this, lookup](const platform::PageFetcher::Result& result) {
                             takeIpPage(lookup, result, false);
                         });
        return;
    }
    // Only hex digits, dots and colons are kept, so IPv4 and IPv6 text survive; a missing marker
    // stores an empty IP.
    static const QRegularExpression outside(QStringLiteral("[^0-9a-fA-F.:]"));
    interNetIp_ = between(text, QStringLiteral("您的IP是：["), QStringLiteral("]")).remove(outside);
}

QString EGetData::GetCompileDate(const char* buildDate)
{
    // "Mmm dd yyyy", the day padded with a blank.
    static const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                       QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                       QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                       QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    const QString text = QString::fromLatin1(buildDate);
    // Returns yyyymmdd: the year from characters 7–10, the month as 1–12 with unknown names read
    // as 1, and the day with its blank trimmed; e.g. text starting "Feb  7" gives 0207 after the
    // year.
    const int month = int(months.indexOf(text.left(3))) + 1;
    const int day = text.mid(4, 2).trimmed().toInt();
    return text.mid(7, 4) + QString::asprintf("%02i%02i", month > 0 ? month : 1, day);
}
