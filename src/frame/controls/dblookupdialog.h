#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class TAstaClientDataSet;
class TDBGrid;
class TFieldDataLink;

// Picks a row of a lookup dataset in a grid (sorted by its display field, searched by typing)
// and writes the row's key into the bound field.
class TDBLookupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TDBLookupDialog(QWidget *parent = nullptr);

    QLineEdit *txtSearch;
    TDBGrid *grdLookup;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The field that receives the key, and the rows to choose from.
    void SetDataSource(TAstaClientDataSet *dataSet, const QString &fieldName);
    void SetLookup(TAstaClientDataSet *lookup, const QString &keyField, const QString &displayField);

    // Rows without a sort of the grid's own are shown sorted by the display field, unless this is
    // set: then they keep the order they were read in.
    bool KeepOrder = false;
    // Shows the rows with the field's current key selected; OK writes the chosen key. True for OK.
    bool Execute();
    // The key of the lookup's current row.
    QVariant SelectedKey() const;

private:
    void search(const QString &text);

    TFieldDataLink *m_link;
    TAstaClientDataSet *m_lookup = nullptr;
    QString m_keyField;
    QString m_displayField;
};
