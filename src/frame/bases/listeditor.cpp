/*
 * Creates the shared announcer on first call, then returns it again.
 */
#include "frame/bases/listeditor.h"

TRecordChanges &RecordChanges()
{
    static TRecordChanges changes;
    return changes;
}
