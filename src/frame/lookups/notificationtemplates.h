#pragma once

#include "frame/bases/editgrid.h"

#include <QUrl>

class QLineEdit;

// The mail notification templates of the pool's web domain (a pool without one has none to
// edit), with a preview: the server expands the current template for the sample values in the
// panel and the mail opens in the workstation's mail program, to be sent or dropped there.
class TfrmNotTemplates : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmNotTemplates(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QLineEdit *edtDomainId;
    QLineEdit *edtUserId;
    QLineEdit *edtCarId;
    QLineEdit *edtFullName;
    QLineEdit *edtSpecial;
    QPushButton *btnPreview;
    TAstaClientDataSet *adsExpand;

    // The web domain of the session's pool, 0 when it has none.
    int WebDomainId() const;
    // A "mailto:" for the expanded mail; each part is encoded, so texts from the database
    // cannot add headers or recipients of their own.
    static QUrl PreviewMailUrl(const QString &to, const QString &bcc, const QString &subject, const QString &body);

public Q_SLOTS:
    void btnPreviewClick();

protected:
    void showEvent(QShowEvent *event) override;
};
