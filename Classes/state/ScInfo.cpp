/*
 * Loads the market/class table from the scinfo2.ini resource and looks codes up in it. loadScInfos
 * reads the text and finds SC_0001=, SC_0002= and so on up to the SC_NUM count. parseRow turns
 * each row's 17 comma-terminated fields into an ScStrucInfo. GetNowSC picks the row whose code
 * prefix is the longest match, and GetScStructInfo returns that row. The rows and their save date
 * also travel as a keyed archive record.
 */
#include "Classes/state/ScInfo.h"

#include "Classes/state/LeadingInt.h"
#include "Classes/state/RecordList.h"
#include "Classes/state/SaveDate.h"
#include "platform/KeyedArchive.h"
#include "platform/Logging.h"
#include "platform/Resources.h"

#include <algorithm>
#include <limits>

namespace state {

namespace {

constexpr int kFieldCount = 17;

// The leading decimal number (sign, digits, fraction); 0 when there is none.
float leadingFloat(QByteArrayView text)
{
    // Scans sign, digits and an optional fraction; "-12.5kg" gives -12.5, while "." or "" fail the
    // conversion and give 0.
    qsizetype end = 0;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end < text.size() && text[end] == '.')
        for (++end; end < text.size() && text[end] >= '0' && text[end] <= '9';)
            ++end;
    bool ok = false;
    const double value = text.first(end).toByteArray().toDouble(&ok);   // C locale
    return ok ? float(value) : 0.0f;
}

// Reads the 17 comma-terminated fields of one row; nothing when a comma is
// missing before the 17th field.
std::optional<ScStrucInfo> parseRow(QByteArrayView row)
{
    QByteArray fields[kFieldCount];
    qsizetype from = 0;
    for (auto& field : fields) {
        // Every field, the 17th included, must end in a comma; text after the 17th comma is
        // ignored.
        const qsizetype comma = row.indexOf(',', from);
        if (comma < 0)
            return std::nullopt;
        field = row.sliced(from, comma - from).toByteArray();
        // Spaces are removed inside a field too, so " 1 2," reads as 12.
        field.replace(' ', QByteArray());
        from = comma + 1;
    }
    const auto asInt = [](const QByteArray& field) { return leadingInt(QString::fromLatin1(field)); };
    ScStrucInfo r;
    r.setcode = asInt(fields[0]);
    r.zqdm = QString::fromLatin1(fields[1]);
    r.ntype = asInt(fields[2]);
    r.nzhlb = asInt(fields[3]);
    r.lbname = QString::fromLatin1(fields[4]);
    r.nxsflag = asInt(fields[5]);
    r.nbz = asInt(fields[6]);
    r.ngzbz = asInt(fields[7]);
    r.jldw = QString::fromLatin1(fields[8]);
    r.nxsdw = asInt(fields[9]);
    r.nzsdw = asInt(fields[10]);
    r.nkcdw = asInt(fields[11]);
    r.nsbdw = asInt(fields[12]);
    r.nsbxx = asInt(fields[13]);
    r.nsbsx = asInt(fields[14]);
    r.fyj = leadingFloat(fields[15]);
    r.fqbj = leadingFloat(fields[16]);
    return r;
}

QByteArray rowKey(int64_t row)
{
    // Row numbers are zero-padded to four digits: 7 gives SC_0007=, and 12345 gives SC_12345=.
    return "SC_" + QByteArray::number(row).rightJustified(4, '0') + '=';
}

} // namespace

QVariantMap ScStrucInfo::encodeWithCoder() const
{
    return platform::RecordWriter(QStringLiteral("ScStrucInfo"))
        .set(QStringLiteral("setcode"), setcode)
        .set(QStringLiteral("ntype"), ntype)
        .set(QStringLiteral("nzhlb"), nzhlb)
        .set(QStringLiteral("nxsflag"), nxsflag)
        .set(QStringLiteral("nbz"), nbz)
        .set(QStringLiteral("ngzbz"), ngzbz)
        .set(QStringLiteral("nxsdw"), nxsdw)
        .set(QStringLiteral("nzsdw"), nzsdw)
        .set(QStringLiteral("nkcdw"), nkcdw)
        .set(QStringLiteral("nsbdw"), nsbdw)
        .set(QStringLiteral("nsbxx"), nsbxx)
        .set(QStringLiteral("nsbsx"), nsbsx)
        .set(QStringLiteral("fyj"), double(fyj))
        .set(QStringLiteral("fqbj"), double(fqbj))
        .set(QStringLiteral("zqdm"), zqdm)
        .set(QStringLiteral("lbname"), lbname)
        .set(QStringLiteral("jldw"), jldw)
        .map();
}

ScStrucInfo ScStrucInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("ScStrucInfo"));
    ScStrucInfo s;
    s.setcode = r.int32(QStringLiteral("setcode"));
    s.ntype = r.int32(QStringLiteral("ntype"));
    s.nzhlb = r.int32(QStringLiteral("nzhlb"));
    s.nxsflag = r.int32(QStringLiteral("nxsflag"));
    s.nbz = r.int32(QStringLiteral("nbz"));
    s.ngzbz = r.int32(QStringLiteral("ngzbz"));
    s.nxsdw = r.int32(QStringLiteral("nxsdw"));
    s.nzsdw = r.int32(QStringLiteral("nzsdw"));
    s.nkcdw = r.int32(QStringLiteral("nkcdw"));
    s.nsbdw = r.int32(QStringLiteral("nsbdw"));
    s.nsbxx = r.int32(QStringLiteral("nsbxx"));
    s.nsbsx = r.int32(QStringLiteral("nsbsx"));
    s.fyj = float(r.real(QStringLiteral("fyj")));
    s.fqbj = float(r.real(QStringLiteral("fqbj")));
    s.zqdm = r.text(QStringLiteral("zqdm"));
    s.lbname = r.text(QStringLiteral("lbname"));
    s.jldw = r.text(QStringLiteral("jldw"));
    return s;
}

void ScInfo::loadScInfos()
{
    releasescinfos();
    QString error;
    const auto text = platform::Resources::read(QStringLiteral("scinfo2"), QStringLiteral("ini"), &error);
    if (!text) {
        qCWarning(lcState) << "market/class table not read:" << error;
        return;
    }
    loadScInfos(*text);
}

void ScInfo::loadScInfos(const QByteArray& text)
{
    releasescinfos();
    // The table is ASCII; a text with other bytes is not this table.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; })) {
        qCWarning(lcState) << "market/class table holds a byte above 0x7F; not loaded";
        return;
    }
    const QByteArrayView all(text);
    const qsizetype numAt = all.indexOf("SC_NUM=");
    // Both the count key and the first row key must exist, or the table stays empty and the flag
    // stays false.
    if (numAt < 0 || all.indexOf(rowKey(1)) < 0)
        return;
    // The count only bounds the loop; rows are read until a key is missing.
    const int32_t n = leadingInt(QString::fromLatin1(all.sliced(numAt + 7)));
    // A count of zero or less, or one without digits, loads nothing.
    if (n <= 0)
        return;
    // The flag is set before any row is parsed, so a table whose rows all fail still counts as
    // loaded, with no rows.
    m_bHasSCStruc = true;
    qsizetype from = 0;
    for (int64_t i = 1; i <= n; ++i) {
        const QByteArray key = rowKey(i);
        const qsizetype at = all.indexOf(key, from);
        if (at < 0)
            return;
        const qsizetype rowStart = at + key.size();
        qsizetype rowEnd = all.size();
        // A row ends where the next row's key begins, and the last one at the end of the text; a
        // missing next key stops the loading, keeping the rows read so far.
        if (i < n) {
            rowEnd = all.indexOf(rowKey(i + 1), rowStart);
            if (rowEnd < 0)
                return;
        }
        // A row that fails to parse is skipped and loading goes on.
        if (const auto row = parseRow(all.sliced(rowStart, rowEnd - rowStart)))
            m_scinfos.append(*row);
        // The next key is searched from here on, so keys must appear in order and earlier text is
        // not searched again.
        from = rowEnd;
    }
}

void ScInfo::releasescinfos()
{
    m_scinfos.clear();
    m_bHasSCStruc = false;
}

int32_t ScInfo::GetNowSC(const QString& code, int32_t setcode) const
{
    // Without a loaded table every lookup gives -1.
    if (!m_bHasSCStruc)
        return -1;
    int32_t best = -1;
    qsizetype bestLength = 0;
    for (int32_t i = 0; i < m_scinfos.size(); ++i) {
        const ScStrucInfo& row = m_scinfos[i];
        // A row matches when its code is a prefix of the given code and its market agrees, with
        // setcode -1 accepting any market; for 600519, a row 600 beats a row 60.
        if (row.zqdm.isEmpty() || (setcode != -1 && setcode != row.setcode) || !code.startsWith(row.zqdm))
            continue;
        // The comparison is strictly greater, so among equally long prefixes the first row wins.
        if (row.zqdm.size() > bestLength) {
            best = i;
            bestLength = row.zqdm.size();
        }
    }
    return best;
}

std::optional<ScStrucInfo> ScInfo::GetScStructInfo(const QString& code, int32_t setcode) const
{
    const int32_t i = GetNowSC(code, setcode);
    // -1 from GetNowSC means no match and gives nothing.
    if (i < 0 || i >= m_scinfos.size())
        return std::nullopt;
    return m_scinfos[i];
}

QVariantMap ScInfo::encodeWithCoder() const
{
    QVariantMap map =
        platform::RecordWriter(QStringLiteral("ScInfo")).set(QStringLiteral("m_scinfos"), encodeRecordList(m_scinfos)).map();
    // The save date is written only when set, under its own key beside the record.
    savedate::put(map, QStringLiteral("ScInfosavedate"), savedate);
    return map;
}

ScInfo ScInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, QStringLiteral("ScInfo"));
    ScInfo info;
    info.m_scinfos = decodeRecordList<ScStrucInfo>(r.array(QStringLiteral("m_scinfos")));
    // The date is read from the plain map; a missing or non-date value leaves savedate empty.
    info.savedate = savedate::get(record.toMap(), QStringLiteral("ScInfosavedate"));
    return info;
}

} // namespace state
