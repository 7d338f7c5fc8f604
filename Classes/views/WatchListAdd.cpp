#include "Classes/views/WatchListAdd.h"

#include "Classes/widgets/OperZXGDelegate.h"
#include "platform/AlertService.h"

bool addStockToWatchList(OperZXGDelegate& watchList, const QString& gpcode, int32_t setcode, const QString& name)
{
    if (watchList.addStock(gpcode, setcode)) {
        platform::runAlert(QStringLiteral("%1(%2)已成功加入自选股").arg(name, gpcode));
        return true;
    }
    // A refusal is "already there" only when the list says so; otherwise the save failed.
    if (watchList.stockIsIn(gpcode, setcode))
        platform::runAlert(QStringLiteral("%1(%2)已存在自选股中").arg(name, gpcode));
    else
        platform::runAlert(QStringLiteral("%1(%2)加入自选股失败").arg(name, gpcode));
    return false;
}
