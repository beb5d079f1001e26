#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;
class TdmMain;
class TfrmEditCarAssignment;

// The run's one car editor, made at its first use.
TfrmEditCarAssignment *CarEditor(TdmMain &dataModule);
// Opens the car editor on a vehicle (modes as TfrmEditCar::OpenMode); the modal result,
// 1 when the vehicle was saved.
int OpenCarEditor(TdmMain &dataModule, qint64 inventoryId, int openMode = 0);
// A new vehicle: stored as the editor opens; *newId is its id when the result is 1.
int AddCarWithEditor(TdmMain &dataModule, qint64 *newId);
// The run's check-in barcode reader in mode "VIN" or "TITLE", and its title barcode reader in
// mode "OTI", "OTO" or "FTI", shown modally (each made at its first use).
void OpenCheckInReader(TdmMain &dataModule, const QString &mode);
void OpenTitleReader(TdmMain &dataModule, const QString &mode);
// Shows the run's one photos daemon window (non-modal).
void ShowCarPhotosDaemon(TdmMain &dataModule, QWidget *parent);
