// The placeholders of the configuration editor's web links and yard texts: the menu of the
// vehicle, pool and yard fields a right click on a link or a text offers, and the inserted "[field]";
// and the license types' allowed title types shown by name.
#include "frame/config/configuration.h"

#include "frame/config/configlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/dialogs/smalldialogs.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

namespace {

// The names of the placeholder query's columns are the placeholders a web link may carry.
const char *const kPlaceholderSql =
    "select I.id as inventory__id, I.ctrl_num as inventory__ctrl_num, I.year as inventory__year, "
    "I.make as inventory__make, I.model as inventory__model, I.vin as inventory__vin, "
    "I.location_address as inventory__location_address, I.location_city as inventory__location_city, "
    "I.location_state as inventory__location_state, I.location_zip as inventory__location_zip, "
    "(select P.name from pl_pool P where P.id = I.pool_id) as pool__name, "
    "(select P.code from pl_pool P where P.id = I.pool_id) as pool__code, "
    "(select P.short_name from pl_pool P where P.id = I.pool_id) as pool__short_name, "
    "(select P.address from pl_pool P where P.id = I.pool_id) as pool__address, "
    "(select P.city from pl_pool P where P.id = I.pool_id) as pool__city, "
    "(select P.state from pl_pool P where P.id = I.pool_id) as pool__state, "
    "(select P.zip from pl_pool P where P.id = I.pool_id) as pool__zip, "
    "(select P.tax_id from pl_pool P where P.id = I.pool_id) as pool__tax_id, "
    "(select P.web_site from pl_pool P where P.id = I.pool_id) as pool__web_site, "
    "(select L.name from pl_location L where L.id = I.location_id and L.pool_id = I.pool_id) as location__name, "
    "(select L.short_name from pl_location L where L.id = I.location_id and L.pool_id = I.pool_id) as location__short_name, "
    "(select L.address1 from pl_location L where L.id = I.location_id and L.pool_id = I.pool_id) as location__address1, "
    "(select L.address2 from pl_location L where L.id = I.location_id and L.pool_id = I.pool_id) as location__address2, "
    "(select L.city from pl_location L where L.id = I.location_id and L.pool_id = I.pool_id) as location__city, "
    "(select L.state from pl_location L where L.id = I.location_id and L.pool_id = I.pool_id) as location__state, "
    "(select L.zip from pl_location L where L.id = I.location_id and L.pool_id = I.pool_id) as location__zip, "
    "(select L.phone from pl_location L where L.id = I.location_id and L.pool_id = I.pool_id) as location__phone, "
    "(select L.fax from pl_location L where L.id = I.location_id and L.pool_id = I.pool_id) as location__fax "
    "from pl_inventory I limit 1";

} // namespace

TFieldMenuItem::TFieldMenuItem(const QString &fieldName, QObject *parent)
    : QAction(fieldName, parent)
    , FieldName(fieldName)
{
    const QString hint = QStringLiteral("It will Insert \"[%1]\" text from current cursor position (/or Replace Selected "
                                        "text with \"[%1]\") in the WEB Link Field")
                             .arg(fieldName);
    setToolTip(hint);
    setStatusTip(hint);
}

void TfrmConfiguration::AttachFieldPlaceholders(QWidget *control)
{
    QWidget *target = control;
    if (auto *grid = qobject_cast<TDBGrid *>(control))
        target = grid->viewport();
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(target, &QWidget::customContextMenuRequested, this, [this, control, target](const QPoint &at) {
        if (!FillFieldPlaceholders())
            return;
        if (auto *item = dynamic_cast<TFieldMenuItem *>(popInventoryFields->exec(target->mapToGlobal(at))))
            InsertFieldPlaceholder(control, item->FieldName);
    });
}

bool TfrmConfiguration::FillFieldPlaceholders()
{
    if (!popInventoryFields->isEmpty())
        return true;
    TAstaClientDataSet fields(nullptr, adsMaster->Connection());
    try {
        fields.SetSQL(QLatin1String(kPlaceholderSql));
        fields.Open();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return false;
    }
    for (const QString &name : fields.FieldNames())
        popInventoryFields->addAction(new TFieldMenuItem(name, popInventoryFields));
    return true;
}

bool TfrmConfiguration::InsertFieldPlaceholder(QWidget *target, const QString &fieldName)
{
    const QString text = QStringLiteral("[%1]").arg(fieldName);
    if (auto *grid = qobject_cast<TDBGrid *>(target)) {
        // In the grid only the link itself takes placeholders; without a cursor in the cell the
        // placeholder goes at its end.
        TAstaClientDataSet *links = grid->DataSet();
        if (grid->FieldNameAt(grid->currentIndex().column()).compare(QLatin1String("svalue"), Qt::CaseInsensitive) != 0
            || !links->Active() || links->IsEmpty()) {
            QApplication::beep();
            return false;
        }
        TField *link = links->FieldByName(QStringLiteral("svalue"));
        link->SetValue(QString(link->AsString() + text));
        return true;
    }
    // The link's own box takes one; another box of the form (a yard's name, say) only while the
    // link grid stands on the link column.
    const TConfigList *links = Lists.value(QStringLiteral("WebLinks"));
    const bool onLinkColumn = links && links->Data->Active()
                              && links->Grid->FieldNameAt(links->Grid->currentIndex().column())
                                         .compare(QLatin1String("svalue"), Qt::CaseInsensitive) == 0;
    auto *edit = qobject_cast<QLineEdit *>(target);
    if (!edit || edit->isReadOnly() || !edit->isEnabled() || (edit != edtWebLink && !onLinkColumn)) {
        QApplication::beep();
        return false;
    }
    // Typed as keys, so that the edit writes its field as if the user had typed it.
    edit->setFocus();
    SendKeys(text, edit);
    return true;
}

namespace {

// A license type's allowed title types as the user reads them: each "(id)" of the stored list
// ("FL(123),GA(45)") is a colon and the title type's name ("FL:Salvage,GA:Clean"). The column
// is calculated: the license type's own editor changes the list.
class TTitleTypesDelegate : public TDBGridLookupDelegate
{
public:
    using TDBGridLookupDelegate::TDBGridLookupDelegate;

    QString displayText(const QVariant &value, const QLocale &) const override
    {
        QString text = value.toString();
        static const QRegularExpression id(QStringLiteral("\\((\\d+)\\)"));
        QRegularExpressionMatchIterator it = id.globalMatch(text);
        QList<QRegularExpressionMatch> matches;
        while (it.hasNext())
            matches << it.next();
        for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
            const QString name = DisplayOf(m->captured(1).toLongLong());
            if (name != m->captured(1))
                text.replace(m->capturedStart(), m->capturedLength(), QLatin1Char(':') + name);
        }
        return text;
    }
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }
};

} // namespace

void TfrmConfiguration::showTitleTypesText()
{
    TConfigList *licenses = Lists.value(QStringLiteral("LicenseTypes"));
    TConfigList *types = Lists.value(QStringLiteral("TitleTypes"));
    if (!licenses || !types)
        return;
    ReadOnlyFields(licenses, {QStringLiteral("svalue")});
    auto *delegate = new TTitleTypesDelegate(types->Data, QStringLiteral("id"), QStringLiteral("sdesc"), licenses->Grid);
    TDBGrid *grid = licenses->Grid;
    const auto attach = [grid, delegate] {
        const TField *field = grid->DataSet() && grid->DataSet()->Active() ? grid->DataSet()->FindField(QStringLiteral("svalue")) : nullptr;
        if (field)
            grid->setItemDelegateForColumn(field->Index(), delegate);
    };
    connect(licenses->Data, &TAstaClientDataSet::afterOpen, delegate, attach);
    attach();
    // A title type renamed or added shows at once.
    for (auto signal : {&TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterPost, &TAstaClientDataSet::afterDelete})
        connect(types->Data, signal, grid, [grid] { grid->viewport()->update(); });
}
