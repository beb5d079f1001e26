#include "inventory/photorules.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

struct SlotText
{
    const char *caption;
    const char *hint;
};

const SlotText kSlots[6] = {
    {"Left Front", "Drivers Side Front Angle (Left Front...)"},
    {"Right Front", "Passenger Front Angle (Right Front...)"},
    {"Right Rear", "Passenger Rear Angle (Right Rear...)"},
    {"Left Rear", "Drivers Rear Angle (Left Rear...)"},
    {"Dash/Airbag", "Interior picture showing dash and airbags (Dash/Airbag...)"},
    {"Misc", "Damage Detail/Optional (Misc...)"},
};

// Round to nearest, halves to the even neighbour.
int roundEven(double value)
{
    return int(std::rint(value));
}

} // namespace

QString PhotoSlotCaption(int slot)
{
    if (slot >= 1 && slot <= 6)
        return QString::fromLatin1(kSlots[slot - 1].caption);
    return QStringLiteral("Picture %1").arg(slot);
}

QString PhotoSlotHint(int slot)
{
    if (slot >= 1 && slot <= 6)
        return QString::fromLatin1(kSlots[slot - 1].hint);
    return {};
}

int PhotoSlotAt(int row, int column)
{
    static const int grid[3][4] = {{1, 2, 7, 8}, {3, 4, 9, 10}, {5, 6, 11, 12}};
    return grid[row][column];
}

TStoredNameSort SortStoredNames(const QStringList &names, const QStringList &slotNames)
{
    TStoredNameSort sorted;
    for (const QString &name : names) {
        const bool jpeg = name.endsWith(QLatin1String(".JPG"), Qt::CaseInsensitive);
        if (jpeg && name.count(QLatin1Char('_')) <= 1) {
            sorted.Photos << name;
            continue;
        }
        const bool inSlot = std::any_of(slotNames.begin(), slotNames.end(), [&](const QString &slot) {
            return !slot.trimmed().isEmpty() && slot.trimmed().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (inSlot)
            sorted.Photos << name;
        else
            sorted.Others << name.toUpper();
    }
    const auto caseless = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    std::sort(sorted.Photos.begin(), sorted.Photos.end(), caseless);
    std::sort(sorted.Others.begin(), sorted.Others.end(), caseless);
    return sorted;
}

bool IsDaemonPhotoName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{12}\\([0-9]\\)_.*\\.JPG$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(fileName.toUpper()).hasMatch();
}

qint64 DaemonVehicleNumber(const QString &fileName)
{
    return fileName.mid(2, 10).toLongLong();
}

int FindDaemonSet(const QStringList &sortedNames, int n)
{
    if (n < 1)
        return -1;
    for (int j = 0; j + n - 1 < sortedNames.size(); ++j) {
        if (DaemonVehicleNumber(sortedNames.at(j)) == DaemonVehicleNumber(sortedNames.at(j + n - 1)))
            return j;
    }
    return -1;
}

QList<int> DaemonSlots(int n, bool stockLast)
{
    QList<int> slots;
    for (int k = 1; k <= n; ++k)
        slots << (stockLast ? (k == 1 ? n : k - 1) : k);
    return slots;
}

QSize CropFrameSize(int width, int height, const QSize &video)
{
    int frameWidth = (width < 10 ? 200 : width) + 2;
    int frameHeight = (height < 10 ? 200 : height) + 2;
    if (video.width() < frameWidth) {
        frameHeight = roundEven(double(video.width()) * frameHeight / frameWidth);
        frameWidth = video.width();
    }
    if (video.height() < frameHeight) {
        frameWidth = roundEven(double(video.height()) * frameWidth / frameHeight);
        frameHeight = video.height();
    }
    return {frameWidth, frameHeight};
}

QList<QRect> PreviewCells(int count, int width, int height)
{
    const int columns = count >= 10 ? 4 : 3;
    const int rows = count >= 7 ? 3 : 2;
    const int imageWidth = width / columns;
    const int imageHeight = imageWidth * 3 / 4;
    const int gap = (height / rows - imageHeight) / 2;
    QList<QRect> cells;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c)
            cells << QRect((c - 1) * imageWidth, r * gap + (r - 1) * imageHeight, imageWidth, imageHeight);
    }
    return cells;
}

QList<int> PreviewFiles(int count, int selected, int fileCount, bool autoAdvance, bool stockLast)
{
    QList<int> files(12, -1);
    const int shown = std::min(count, fileCount - selected);
    for (int n = 1; n <= std::min(shown, 12); ++n) {
        if (!stockLast)
            files[n - 1] = selected + n - 1;
        else if (n == shown)
            files[n - 1] = (autoAdvance && selected > 0) ? selected - 1 : selected;
        else
            files[n - 1] = autoAdvance ? selected + n - 1 : selected + n;
    }
    return files;
}

TAutoSetPlan PlanAutoSet(int selected, int fileCount, int count, bool stockLast, bool autoAdvance)
{
    TAutoSetPlan plan;
    if (selected < 0 || selected >= fileCount)
        return plan;
    int next = selected;
    if (stockLast) {
        if (autoAdvance && next > 0)
            --next;
        plan.StockFile = next;
        --count;
        ++next;
    }
    for (int slot = 1; slot <= count && next < fileCount; ++slot)
        plan.Files << next++;
    if (plan.StockFile >= 0)
        plan.Files << plan.StockFile;
    plan.Selection = std::min(next, fileCount - 1);
    return plan;
}

QString ClaimSearchPattern(const QString &typed)
{
    QString kept;
    for (const QChar c : typed.toUpper()) {
        if (c.isLetterOrNumber())
            kept += c;
    }
    return QLatin1Char('%') + kept + QLatin1Char('%');
}
