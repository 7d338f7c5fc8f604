#pragma once

#include <QString>

// One column of a trade answer table.
struct RecvField {
    int index = 0;              // position in the answer, and of its cell in each row
    int m_dwFieldId = 0;        // the "F" number
    int m_cFieldType = 0;       // field type as sent
    bool m_bvisible = true;     // shown in grids
    int nvisibleindex = 0;      // position among the visible columns; 0 when hidden
    QString m_sFieldName;       // column title
    int maxwidth = 0;           // widest of title and cells, whole pixels in Arial 20

    bool operator==(const RecvField&) const = default;
};
