#pragma once

#include "Classes/widgets/iTableColumnHeaderCell.h"

#include <QList>
#include <gtest/gtest.h>

namespace uitest {

// A painted table's header cells: never shown, one section per column with
// the column's width and an empty title.
inline void expectHiddenHeaderWithEmptyTitles(const iTableColumnHeaderCell& header, const QList<int>& widths)
{
    EXPECT_TRUE(header.isHidden());
    ASSERT_EQ(header.count(), widths.size());
    for (int i = 0; i < header.count(); ++i) {
        EXPECT_EQ(header.sectionSize(i), widths.at(i)) << i;
        EXPECT_TRUE(header.model()->headerData(i, Qt::Horizontal).toString().isEmpty()) << i;
    }
}

} // namespace uitest
