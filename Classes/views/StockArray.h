#pragma once

#include "Classes/widgets/WatchListStore.h"

#include <QSet>
#include <QStringList>
#include <optional>

// The watch list kept in "ZXG.rtf" in the application folder: a keyed
// archive whose root "root" is the array of entries in list order. Markets 0
// to 2 also go to stockArray (they make the quote request's code list), the
// others to stockExtArray. A file that cannot be read is set aside under a
// dated name, never overwritten, and the list starts empty. Main thread only.
class StockArray : public WatchListStore {
public:
    static constexpr const char* kFileName = "ZXG.rtf";
    static constexpr const char* kRootKey = "root";

    // Makes the application folder; the list is not read here.
    StockArray();

    void readData() override;
    bool saveData() override;
    bool addStockCode(const QString& gpcode, int32_t market) override;
    // Adds an entry as the file holds it; false for one that names no security.
    bool addStockCode(const QString& entry);
    // Answered from memory; the file is read first only if it never was.
    bool stockInArray(int32_t market, const QString& gpcode) override;
    bool deleteObject(const QString& key) override;
    bool deleteObjectWithIndex(int32_t index);
    // Moves an entry; false when a position lies outside the list or both are equal.
    bool setObjectFrom(int32_t from, int32_t to);
    // Replaces the list with these entries.
    bool initWithTheArray(const QStringList& entries);
    CodeStrings getStockCodeString() const override;
    CodeStrings getStockCodeString2(int32_t start, int32_t count) const override;
    QString getStockCode(int32_t start, int32_t count, int32_t index) const override;

    int32_t nCount() const override { return nCount_; }
    void setNCount(int32_t value) { nCount_ = value; }
    bool bIsEmpty() const { return bIsEmpty_; }
    void setBIsEmpty(bool value) { bIsEmpty_ = value; }
    const QStringList& stockArray() const { return stockArray_; }
    void setStockArray(const QStringList& value) { stockArray_ = value; }
    const QStringList& stockExtArray() const { return stockExtArray_; }
    const QStringList& stockCodeArray() const { return stockCodeArray_; }

    QString filePath() const;
    // How often the file was opened for reading (for tests).
    int fileReads() const { return fileReads_; }

private:
    // The entries of the file: none when there is no file or it could not be
    // read and was set aside; nothing when it could not even be set aside.
    std::optional<QStringList> readEntries();
    std::optional<QStringList> setAside(const QString& reason);
    void clearLists();
    // The split lists made again from stockCodeArray.
    void split();

    QStringList stockCodeArray_;
    QSet<QString> members_;  // the entries of stockCodeArray_
    int32_t nCount_ = 0;
    bool bIsEmpty_ = true;
    QStringList stockArray_;
    QStringList stockExtArray_;
    QString theFilePath_;
    bool everRead_ = false;
    int fileReads_ = 0;
};
