#include "listeditor.h"

TRecordChanges &RecordChanges()
{
    static TRecordChanges changes;
    return changes;
}
