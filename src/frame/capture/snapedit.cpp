/*
 * Asks where and how a new tutorial frame is to be saved and keeps the answers in the SNAP group
 * of the program INI. EditSnapProperties is the way in: it runs TfrmSnapEdit, whose constructor
 * loads the stored settings, and on OK stores them again and copies the answers to the caller. The
 * dialog's accept does the checking, and it also clears an existing frame folder, so by the time
 * the caller continues the folder name has been accepted. The chosen font and colour live in
 * SnapFont and SnapFontColor, not in a widget; the label only displays them.
 */
#include "frame/capture/snapedit.h"

#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString defaultRootDir()
{
    return QDir::homePath() + QStringLiteral("/Tutorial/");
}

// Makes the typed folder ready for joining: blanks around it go, the platform's separators become
// slashes, and one slash is added at the end if missing. " /data/tut " becomes "/data/tut/".
QString withSeparator(QString folder)
{
    folder = QDir::fromNativeSeparators(folder.trimmed());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// A colour as one integer: red in the low byte, green in the second, blue in the third.
int colorNumber(const QColor &color)
{
    // The shifts bind tighter than the ors. Red 255, green 128, blue 0 give 255 + 128 * 256 =
    // 33023. Transparency is not kept.
    return color.red() | color.green() << 8 | color.blue() << 16;
}

// The inverse of colorNumber: 33023 gives red 255, green 128 and blue 0 again. Bits above the
// third byte are ignored.
QColor numberColor(int number)
{
    return QColor(number & 0xFF, number >> 8 & 0xFF, number >> 16 & 0xFF);
}

} // namespace

// Each value has its own default, so a missing or partly filled SNAP group still gives complete
// settings. The font starts as a copy of the default, which keeps the attributes that are not
// stored.
TSnapSettings ReadSnapSettings(const QFont &defaultFont, const QColor &defaultColor)
{
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    ini->beginGroup(QStringLiteral("SNAP"));
    TSnapSettings s;
    s.RootDir = ini->value(QStringLiteral("RootDir"), defaultRootDir()).toString();
    s.Overwrite = ini->value(QStringLiteral("Overwrite"), true).toBool();
    s.SaveHotspots = ini->value(QStringLiteral("SaveHotspots"), false).toBool();
    // The number later selects a combo box entry, so a hand-edited value such as 9 is brought back
    // to 2.
    s.Alignment = qBound(0, ini->value(QStringLiteral("Alignment"), 0).toInt(), 2);
    s.Font = defaultFont;
    s.Font.setFamily(ini->value(QStringLiteral("FontName"), defaultFont.family()).toString());
    const int size = ini->value(QStringLiteral("FontSize"), defaultFont.pointSize()).toInt();
    // A font sized in pixels reports -1 points, and setPointSize accepts only sizes above zero;
    // the default's size then stays.
    if (size > 0)
        s.Font.setPointSize(size);
    s.Font.setBold(ini->value(QStringLiteral("FontBold"), defaultFont.bold()).toBool());
    s.Font.setItalic(ini->value(QStringLiteral("FontItalic"), defaultFont.italic()).toBool());
    s.Font.setUnderline(ini->value(QStringLiteral("FontUnderline"), defaultFont.underline()).toBool());
    bool isNumber = false;
    // A missing entry reads as empty text, which is not a number, so the default colour is used.
    // Testing for 0 instead would not do, as 0 is black.
    const int color = ini->value(QStringLiteral("FontColor")).toString().toInt(&isNumber);
    s.FontColor = isNumber ? numberColor(color) : defaultColor;
    return s;
}

// Stores the same keys that ReadSnapSettings reads, so the two must change together. The values
// reach the file at the latest when the QSettings object is destroyed at the end.
void WriteSnapSettings(const TSnapSettings &s)
{
    const std::unique_ptr<QSettings> ini = OpenAppIniFile();
    ini->beginGroup(QStringLiteral("SNAP"));
    ini->setValue(QStringLiteral("RootDir"), s.RootDir);
    ini->setValue(QStringLiteral("Overwrite"), s.Overwrite);
    ini->setValue(QStringLiteral("SaveHotspots"), s.SaveHotspots);
    ini->setValue(QStringLiteral("Alignment"), s.Alignment);
    ini->setValue(QStringLiteral("FontName"), s.Font.family());
    ini->setValue(QStringLiteral("FontSize"), s.Font.pointSize());
    ini->setValue(QStringLiteral("FontBold"), s.Font.bold());
    ini->setValue(QStringLiteral("FontItalic"), s.Font.italic());
    ini->setValue(QStringLiteral("FontUnderline"), s.Font.underline());
    ini->setValue(QStringLiteral("FontColor"), colorNumber(s.FontColor));
}

// Blanks are trimmed only for the tests on an empty name and on "."; the other tests look at the
// name as typed. Two dots are refused anywhere, so "a..b" fails as well as "..".
bool IsPlainFolderName(const QString &name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed != QLatin1String(".") && !name.contains(QLatin1String(".."))
           && !name.contains(QLatin1Char('\\')) && IsFileNamePart(name);
}

TfrmSnapEdit::TfrmSnapEdit(bool clipboardMode, QWidget *parent)
    : QDialog(parent), m_clipboardMode(clipboardMode)
{
    setObjectName(QStringLiteral("frmSnapEdit"));
    setWindowTitle(QStringLiteral("New Snap Properties"));
    // The dialog's own font and text colour serve as defaults until something has been stored.
    const TSnapSettings s = ReadSnapSettings(font(), palette().color(QPalette::WindowText));

    txtRootDir = new QLineEdit(s.RootDir, this);
    txtRootDir->setObjectName(QStringLiteral("txtRootDir"));
    btnExplore = new QPushButton(QStringLiteral("Expolore"), this);
    btnExplore->setObjectName(QStringLiteral("btnExplore"));
    txtScreenName = new QLineEdit(this);
    txtScreenName->setObjectName(QStringLiteral("txtScreenName"));
    cbxOverwrite = new QCheckBox(QStringLiteral("Overwrite if exists"), this);
    cbxOverwrite->setObjectName(QStringLiteral("cbxOverwrite"));
    cbxOverwrite->setChecked(s.Overwrite);
    cbxSaveHotSpots = new QCheckBox(QStringLiteral("Save Hotspots"), this);
    cbxSaveHotSpots->setObjectName(QStringLiteral("cbxSaveHotSpots"));
    // A clipboard frame has no hotspots: the box is disabled but keeps the stored choice, which
    // the next frame of a window or the screen offers again.
    cbxSaveHotSpots->setChecked(s.SaveHotspots);
    cbxSaveHotSpots->setEnabled(!clipboardMode);

    grHotSpots = new QGroupBox(QStringLiteral(" Text properties "), this);
    grHotSpots->setObjectName(QStringLiteral("grHotSpots"));
    lblFont = new QLabel(grHotSpots);
    btnFont = new QPushButton(QStringLiteral("..."), grHotSpots);
    btnFont->setObjectName(QStringLiteral("btnFont"));
    btnFont->setToolTip(QStringLiteral("Change Font"));
    cmbAlignment = new QComboBox(grHotSpots);
    cmbAlignment->setObjectName(QStringLiteral("cmbAlignment"));
    // The order is the alignment number that is stored and that HintRtf uses as an index: 0, 1, 2.
    // Reordering the entries would change the meaning of saved settings.
    cmbAlignment->addItems({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")});
    cmbAlignment->setCurrentIndex(s.Alignment);
    SnapFont = s.Font;
    SnapFontColor = s.FontColor;
    showFont();

    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(lblFont, 1);
    fontRow->addWidget(btnFont);
    auto *groupForm = new QFormLayout(grHotSpots);
    groupForm->addRow(QStringLiteral("Font:"), fontRow);
    groupForm->addRow(QStringLiteral("Alignment:"), cmbAlignment);

    auto *rootRow = new QHBoxLayout;
    rootRow->addWidget(txtRootDir, 1);
    rootRow->addWidget(btnExplore);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Root Directory"), rootRow);
    form->addRow(QStringLiteral("New Screen Name"), txtScreenName);
    form->addRow(cbxOverwrite);
    form->addRow(cbxSaveHotSpots);

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(grHotSpots);
    layout->addWidget(buttons);

    // toggled() reports changes only, so the first state has to be set by hand.
    grHotSpots->setEnabled(cbxSaveHotSpots->isChecked());
    connect(cbxSaveHotSpots, &QCheckBox::toggled, grHotSpots, &QWidget::setEnabled);
    connect(btnOk, &QPushButton::clicked, this, &TfrmSnapEdit::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSnapEdit::reject);
    connect(btnExplore, &QPushButton::clicked, this, &TfrmSnapEdit::explore);
    // The font dialog of this platform has no colour; the colour is asked right after it.
    connect(btnFont, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, SnapFont, this);
        if (!ok)
            return;
        SnapFont = chosen;
        const QColor color = QColorDialog::getColor(SnapFontColor, this, QStringLiteral("Font Color"));
        // An invalid colour means the colour dialog was cancelled; the font chosen just before is
        // kept with the old colour.
        if (color.isValid())
            SnapFontColor = color;
        showFont();
    });
    txtScreenName->setFocus();
}

// The root directory is returned as typed, so that the user finds the same text next time;
// RootFolder() gives the form for building paths.
TSnapSettings TfrmSnapEdit::Settings() const
{
    TSnapSettings s;
    s.RootDir = txtRootDir->text();
    s.Overwrite = cbxOverwrite->isChecked();
    s.SaveHotspots = cbxSaveHotSpots->isChecked();
    s.Alignment = cmbAlignment->currentIndex();
    s.Font = SnapFont;
    s.FontColor = SnapFontColor;
    return s;
}

QString TfrmSnapEdit::RootFolder() const
{
    return withSeparator(txtRootDir->text());
}

// Checks the name and closes the dialog only when nothing is wrong. A folder that does not exist
// yet passes, since TTutorialWriter::Begin creates it.
void TfrmSnapEdit::accept()
{
    const QString name = txtScreenName->text();
    QString problem;
    if (name.trimmed().isEmpty())
        problem = QStringLiteral("Enter Screen Name");
    else if (!IsPlainFolderName(name))
        problem = QStringLiteral("The screen name must be a plain folder name (no \"/\", \"\\\" or \"..\")");
    else {
        const QString folder = RootFolder() + name;
        // The link test must come first: isDir() follows links, so a link to a folder would
        // otherwise reach ClearDirectory and the clearing would concern its target. A link that
        // leads nowhere is caught too, which exists() alone would miss.
        if (QFileInfo(folder).isSymLink() || (QFileInfo::exists(folder) && !QFileInfo(folder).isDir()))
            problem = QStringLiteral("Directory already exists ") + folder;
        else if (QFileInfo(folder).isDir()) {
            // This happens on OK, before the new picture is written, so a later write error does
            // not bring the old frame back.
            if (cbxOverwrite->isChecked())
                ClearDirectory(folder, false);
            else
                problem = QStringLiteral("Directory already exists ") + folder;
        }
    }
    if (!problem.isEmpty()) {
        Interaction().Warn(this, windowTitle(), problem);
        txtScreenName->setFocus();
        // Returning without QDialog::accept() keeps the dialog open with everything the user
        // typed.
        return;
    }
    QDialog::accept();
}

// Must be called after each change of SnapFont or SnapFontColor, as the label does not follow them
// by itself.
void TfrmSnapEdit::showFont()
{
    lblFont->setText(QStringLiteral(" %1, %2pt ").arg(SnapFont.family()).arg(SnapFont.pointSize()));
    lblFont->setFont(SnapFont);
    QPalette shown = lblFont->palette();
    shown.setColor(QPalette::WindowText, SnapFontColor);
    lblFont->setPalette(shown);
}

void TfrmSnapEdit::explore()
{
    // The desktop's file manager shows the folder; no command line is built from the text.
    Interaction().OpenFile(RootFolder());
}

// The reference parameters are changed only on OK. In clipboard mode the font, colour and
// alignment keep the caller's values even then, while saveHotspots becomes false.
bool EditSnapProperties(QWidget *parent, QString &rootFolder, QString &frameName, bool clipboardMode,
                        int &alignment, QFont &font, QColor &fontColor, bool &saveHotspots)
{
    TfrmSnapEdit dialog(clipboardMode, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Stores the check box as it stands, so a clipboard frame does not wipe out the hotspot choice
    // although it reports false to the caller below.
    WriteSnapSettings(dialog.Settings());
    rootFolder = dialog.RootFolder();
    // Passed on untrimmed, exactly the name that accept() checked and whose folder it may have
    // cleared.
    frameName = dialog.txtScreenName->text();
    saveHotspots = !clipboardMode && dialog.cbxSaveHotSpots->isChecked();
    if (!clipboardMode) {
        font = dialog.SnapFont;
        fontColor = dialog.SnapFontColor;
        alignment = dialog.cmbAlignment->currentIndex();
    }
    return true;
}
