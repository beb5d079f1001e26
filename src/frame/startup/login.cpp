/*
 * Asks for domain, user name and password and keeps the answers. Login builds the dialog through
 * the caller's factory, places it below the splash or in the middle of the screen and fills it
 * from the profile section of this program, port and host. A modal run waits, hands the typed
 * values to the session and on OK writes domain and user name back to the profile. A non-modal run
 * returns at once and leaves the hand-over to the session to the finished signal.
 */
#include "frame/startup/login.h"

#include "frame/startup/splash.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/commatext.h"
#include "frame/ucl/ucl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

TfrmLoginBase::TfrmLoginBase(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , cboDomain(new QComboBox(this))
    , txtUser(new QLineEdit(this))
    , txtPassword(new QLineEdit(this))
    , btnOk(new QPushButton(QStringLiteral(" OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    resize(550, 150);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cboDomain->setObjectName(QStringLiteral("cboDomain"));
    cboDomain->setEditable(true);
    // A typed domain must not enter the list by itself; Login decides after OK whether to add it.
    cboDomain->setInsertPolicy(QComboBox::NoInsert);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(30, 18, 30, 18);
    grid->setHorizontalSpacing(10);
    const auto addRow = [&](int row, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    addRow(0, QStringLiteral("Domain:"), cboDomain);
    addRow(1, QStringLiteral("User Name:"), txtUser);
    addRow(2, QStringLiteral("Password:"), txtPassword);
    grid->addWidget(btnOk, 0, 2);
    grid->addWidget(btnCancel, 2, 2);
    grid->setColumnStretch(1, 1);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Enter anywhere means OK, also inside the editable domain box, which would keep it.
    for (QWidget *w : {static_cast<QWidget *>(cboDomain), static_cast<QWidget *>(txtUser),
                       static_cast<QWidget *>(txtPassword)})
        w->installEventFilter(this);
    if (cboDomain->lineEdit())
        cboDomain->lineEdit()->installEventFilter(this);
}

// A remembered user name sends the cursor straight to the password, even when the domain is empty.
// The fields must therefore be filled before the dialog is shown, as Login does.
void TfrmLoginBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!txtUser->text().isEmpty())
        txtPassword->setFocus();
    else if (cboDomain->currentText().isEmpty())
        cboDomain->setFocus();
    else
        txtUser->setFocus();
}

void TfrmLoginBase::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // No vehicle outlines here: they would run behind the password row.
    PaintBrandBackground(painter, rect(), false);
}

// Returning true swallows the key, so neither the field nor the default button handles it a second
// time.
bool TfrmLoginBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// For app.exe, port 211 and host db1 the section is "app:211:db1", so each server keeps its own
// remembered answers.
QString LoginSectionName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QLatin1Char(':')
        + QString::number(GetServerPort()) + QLatin1Char(':') + GetServerHost();
}

namespace {

QStringList commaItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

void storeForSession(const TfrmLoginBase *dialog)
{
    SetLoginIdentity(dialog->cboDomain->currentText(), dialog->txtUser->text());
    SetLoginPassword(dialog->txtPassword->text());
}

} // namespace

bool Login(const LoginFormClass &formClass, QWidget *splash, bool modal)
{
    const QString section = LoginSectionName();
    std::unique_ptr<TfrmLoginBase> dialog(formClass());

    if (splash) {
        // Joins the dialog to the lower edge of the splash at the same width: a splash at y 100
        // that is 300 high puts it at y 400.
        dialog->setFixedWidth(splash->width());
        dialog->move(splash->x(), splash->y() + splash->height());
    } else if (const QScreen *screen = dialog->screen()) {
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
    }

    // A password kept in clear in a settings file is never read: the user types it.
    dialog->cboDomain->addItems(ParseCommaText(ReadProfileValue(section, QStringLiteral("Domains"), QString())));
    // Must follow addItems, which selects the first entry when the box was empty. The remembered
    // domain replaces that choice even when it is not in the list, and an empty one clears the
    // field.
    dialog->cboDomain->setCurrentText(ReadProfileValue(section, QStringLiteral("Domain"), QString()));
    dialog->txtUser->setText(ReadProfileValue(section, QStringLiteral("UserName"), QString()));

    if (!modal) {
        // The dialog outlives this call, so the unique_ptr lets go of it and WA_DeleteOnClose
        // takes over the deletion. The finished signal comes for OK and Cancel alike, while the
        // fields can still be read.
        TfrmLoginBase *shown = dialog.release();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(shown, &QDialog::finished, shown, [shown] { storeForSession(shown); });
        shown->show();
        return true;
    }

    const bool ok = dialog->exec() == QDialog::Accepted;
    storeForSession(dialog.get());
    if (ok) {
        const QString domain = dialog->cboDomain->currentText();
        WriteProfileValue(section, QStringLiteral("Domain"), domain);
        WriteProfileValue(section, QStringLiteral("UserName"), dialog->txtUser->text());
        QStringList items = commaItems(dialog->cboDomain);
        if (!MakeCommaText(items).toUpper().contains(domain.toUpper())) {
            items << domain;
            WriteProfileValue(section, QStringLiteral("Domains"), MakeCommaText(items));
        }
    }
    return ok;
}
