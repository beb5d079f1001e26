#pragma once

#include "printing/host/frbase.h"

// The yard layout report ("map.frf"): the map drawn with the selected vehicles' numbers in their
// slots (picture "imgMap") and the vehicles listed by those numbers.
class TfrmFRCarsLayout : public TfrmFRBase
{
    Q_OBJECT

public:
    explicit TfrmFRCarsLayout(TdmMain *dataModule, QWidget *parent = nullptr);

    QString MapImageFile;
    // The program's folder, where Shared/Reports is (default: the executable's folder).
    QString ProgramDir;

    // Reads the vehicles (a comma list of ids) and shows the report; false when it could not.
    bool RunLayoutReport(const QString &ids);

protected:
    void LoadPictures(Layout &report, const QString &prefix, const QString &carId, int count) override;
};

void ShowCarsLayoutReport(TdmMain &dataModule, const QString &jpegFile, const QString &ids);
