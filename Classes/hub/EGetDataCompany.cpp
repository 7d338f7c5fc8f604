/*
 * Builds and reads company-information requests in two forms: newer ones (4211/4212) and older
 * ones (4611/4612). A catalogue answer lists entries of title, file path, offset and length. A
 * section request sends one entry's path, offset and length back and gets that text.
 * getF10CFGAsn_ALL appends to the caller's list, while getF10CFGAsn replaces f10title_data_.
 * getF10TxtAsn also keeps its text in f10Txt_data_.
 */
#include "Classes/hub/EGetData.h"

#include "Classes/hq/HqBody.h"

using hqbody::Reader;
using hqbody::Writer;

namespace {

constexpr uint16_t kCatalogue = 4211;
constexpr uint16_t kSection = 4212;
constexpr uint16_t kOldCatalogue = 4611;
constexpr uint16_t kOldSection = 4612;
// New entry: 64-byte title, 80-byte path at 64, offset at 144, length at 148, so 144 + 4 + 4 =
// 152. Old entry: 12-byte title, path at 12, offset at 92, length at 96, 100 in all.
constexpr qsizetype kEntry = 152;
constexpr qsizetype kOldEntry = 100;
constexpr qsizetype kPathField = 80;

QByteArray catalogueBody(uint16_t function, const QString& gpcode, int32_t setcode)
{
    // Catalogue body: function, market, code, then two zero 16-bit values.
    return Writer(14).u16(function).u16(uint32_t(setcode)).raw(gpcode.toUtf8()).u16(0).u16(0).bytes();
}

Writer sectionHead(uint16_t function, const QString& gpcode, int32_t setcode, int32_t which)
{
    Writer w(104);
    w.u16(function).u16(uint32_t(setcode)).raw(gpcode.toUtf8()).u16(uint32_t(which));
    return w;
}

QByteArray sectionTail(Writer& w, int32_t nOffset, int32_t nLength, int32_t which)
{
    // Offset and length as 32 bits, then which written twice as 16 bits.
    return w.u32(uint32_t(nOffset)).u32(uint32_t(nLength)).u16(uint32_t(which)).u16(uint32_t(which)).bytes();
}

// The bytes of a field before its first NUL (the whole field without one).
QByteArray fieldBytes(const Reader& body, qsizetype at, qsizetype width)
{
    // The width is cut to the bytes the answer actually holds.
    const qsizetype size = body.available(at, width);
    return QByteArray(body.pointer(at), hqbody::beforeNul(body.pointer(at), size));
}

} // namespace

QByteArray EGetData::getF10CFGReq_ALL(const QString& gpcode, int32_t setcode)
{
    return catalogueBody(kCatalogue, gpcode, setcode);
}

void EGetData::getF10CFGAsn_ALL(const state::HqResultData& answer, QList<state::F10Title_Unit>& DataArray)
{
    const Reader body(answer);
    // Entries are appended to DataArray without clearing it; the count is at 0 and the entries
    // start at 2.
    const int n = body.wholeRecords(2, body.at<int16_t>(0), kEntry);
    DataArray.reserve(DataArray.size() + n);
    for (int i = 0; i < n; ++i) {
        const qsizetype e = 2 + qsizetype(i) * kEntry;
        state::F10Title_Unit unit;
        const QByteArray title = fieldBytes(body, e, 64);
        unit.sTitle = hqbody::gbText(title.constData(), title.size());
        // The raw path bytes are kept so the QByteArray form of getF10TxtReqEx can send them back
        // unchanged.
        unit.sFilePathBytes = fieldBytes(body, e + 64, kPathField);
        unit.sFilePath = hqbody::gbText(unit.sFilePathBytes.constData(), unit.sFilePathBytes.size());
        unit.nOffset = body.at<int32_t>(e + 144);
        unit.nLength = body.at<int32_t>(e + 148);
        DataArray.append(std::move(unit));
    }
}

QByteArray EGetData::getF10TxtReqEx(const QString& gpcode, int32_t setcode, int32_t which, const QByteArray& path,
                                    int32_t nOffset, int32_t nLength)
{
    // The path goes back as the catalogue gave it; the field is always 80 bytes.
    Writer w = sectionHead(kSection, gpcode, setcode, which);
    // A path over 80 bytes is cut to its first 80.
    w.field(path.left(kPathField), kPathField);
    return sectionTail(w, nOffset, nLength, which);
}

QByteArray EGetData::getF10TxtReqEx(const QString& gpcode, int32_t setcode, int32_t which, const QString& path,
                                    int32_t nOffset, int32_t nLength)
{
    // Converts the text path with utf8Within so that it fits the 80-byte field.
    return getF10TxtReqEx(gpcode, setcode, which, hqbody::utf8Within(path, kPathField), nOffset, nLength);
}

QString EGetData::getF10TxtAsnEx(const state::HqResultData& answer)
{
    const Reader body(answer);
    // Text answer: length as int16 at 10, text from 12, clipped to what the answer holds and
    // stopped at the first NUL.
    const qsizetype size = body.available(12, body.at<int16_t>(10));
    return hqbody::gbText(body.pointer(12), hqbody::beforeNul(body.pointer(12), size));
}

QByteArray EGetData::getF10CFGReq(const QString& gpcode, int32_t setcode)
{
    return catalogueBody(kOldCatalogue, gpcode, setcode);
}

void EGetData::getF10CFGAsn(const state::HqResultData& answer)
{
    const Reader body(answer);
    f10title_data_.clear();
    const int n = body.wholeRecords(2, body.at<int16_t>(0), kOldEntry);
    f10title_data_.reserve(n);
    for (int i = 0; i < n; ++i) {
        const qsizetype e = 2 + qsizetype(i) * kOldEntry;
        state::F10Title_Unit unit;
        // Unlike the newer reader, the title and path are decoded over their full widths, not
        // stopped at a NUL.
        unit.sTitle = hqbody::gbText(body.pointer(e), 12);
        unit.sFilePath = hqbody::gbText(body.pointer(e + 12), kPathField);
        unit.sFilePathBytes = fieldBytes(body, e + 12, kPathField);
        unit.nOffset = body.at<int32_t>(e + 92);
        unit.nLength = body.at<int32_t>(e + 96);
        f10title_data_.append(std::move(unit));
    }
}

QByteArray EGetData::getF10TxtReq(const QString& gpcode, int32_t setcode, int32_t which, const QString& path,
                                  int32_t nOffset, int32_t nLength)
{
    // This older form carries the path without fill bytes.
    Writer w = sectionHead(kOldSection, gpcode, setcode, which);
    w.raw(path.toUtf8());
    return sectionTail(w, nOffset, nLength, which);
}

QString EGetData::getF10TxtAsn(const state::HqResultData& answer)
{
    const Reader body(answer);
    const qsizetype size = body.available(12, body.at<int16_t>(10));
    // This older form does not stop the text at a NUL, unlike getF10TxtAsnEx.
    f10Txt_data_ = hqbody::gbText(body.pointer(12), size);
    return f10Txt_data_;
}
