#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the "New Snap Properties" dialog remembers in section [SNAP] of the program INI.
struct TSnapSettings
{
    QString RootDir;
    bool Overwrite = true;
    bool SaveHotspots = false;
    int Alignment = 0; // 0 left, 1 right, 2 center
    QFont Font;
    QColor FontColor;
};

// The settings as stored; what is missing takes its default (the font: defaultFont, its colour:
// defaultColor). The colour is stored as one integer, red in the low byte, blue in the third.
TSnapSettings ReadSnapSettings(const QFont &defaultFont, const QColor &defaultColor = Qt::black);
void WriteSnapSettings(const TSnapSettings &settings);

// A frame name that names one folder directly inside the capture root: not empty once trimmed,
// no folder separator, no "..", no control character.
bool IsPlainFolderName(const QString &name);

// "New Snap Properties": where a tutorial frame goes and how its hint texts look.
class TfrmSnapEdit : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSnapEdit(bool clipboardMode, QWidget *parent = nullptr);

    QLineEdit *txtRootDir;
    QPushButton *btnExplore;
    QLineEdit *txtScreenName;
    QCheckBox *cbxOverwrite;
    QCheckBox *cbxSaveHotSpots;
    QGroupBox *grHotSpots;
    QLabel *lblFont;
    QPushButton *btnFont;
    QComboBox *cmbAlignment;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    QFont SnapFont;
    QColor SnapFontColor;

    // The settings the dialog shows now.
    TSnapSettings Settings() const;
    // The root folder with a trailing separator.
    QString RootFolder() const;

    // OK: the name must be a plain folder name; an existing frame folder is emptied of its own
    // files (sub-folders stay) when "Overwrite if exists" is checked, else refused.
    void accept() override;

private:
    void showFont();
    void explore();
    bool m_clipboardMode;
};

// Shows the dialog modally; true on OK, after the settings were written to [SNAP]. In clipboard
// mode hotspots are off and font, colour and alignment are not returned.
bool EditSnapProperties(QWidget *parent, QString &rootFolder, QString &frameName, bool clipboardMode,
                        int &alignment, QFont &font, QColor &fontColor, bool &saveHotspots);
