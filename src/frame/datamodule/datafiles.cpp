#include "frame/datamodule/datafiles.h"

#include "frame/datamodule/astaclientdataset.h"
#include "common/daycount.h"

#include <QLocale>
#include <QSaveFile>
#include <QtEndian>

#include <array>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr quint16 RecordStart = 0x0809;
constexpr quint16 RecordText = 0x0204;
constexpr quint16 RecordNumber = 0x0203;
constexpr quint16 RecordEnd = 0x000A;

// The characters Windows-1252 puts at 0x80..0x9F, where Latin-1 has control codes; 0 where the
// code page leaves the byte undefined.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char cp1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (size_t i = 0; i < Cp1252High.size(); ++i) {
        if (Cp1252High[i] != 0 && Cp1252High[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

void appendU16(QByteArray &bytes, int value)
{
    // Truncation is deliberate: rows past 65,535 wrap rather than fail the export.
    const quint16 le = qToLittleEndian(quint16(value));
    bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
}

QByteArray cellHeader(quint16 type, int dataLength, int row, int column)
{
    QByteArray record;
    appendU16(record, type);
    appendU16(record, dataLength);
    appendU16(record, row);
    appendU16(record, column);
    appendU16(record, 0); // format index: the default cell format
    return record;
}

bool isEmptyValue(const QVariant &value)
{
    return TField::ValueText(value).isEmpty();
}

// A numeric field's value as the field's AsFloat reads it.
double numberOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().toDouble();
    return value.toDouble();
}

// A date-time field's value as the field's AsDateTime reads it.
QDateTime dateTimeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.typeId() == QMetaType::Double)
        return fromDayCount(value.toDouble());
    return value.toDateTime();
}

// A value of a comma or tab file: strings quoted, date-times with their time in 24-hour form.
QString delimitedValue(ColumnType type, const QVariant &value)
{
    const QString text = TField::ValueText(value);
    if (text.isEmpty())
        return text;
    switch (type) {
    case ColumnType::String: {
        QString quoted = text;
        quoted.replace(u'"', QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }
    case ColumnType::DateTime: {
        const QDateTime dateTime = dateTimeOf(value);
        return dateTime.isValid() ? dateTime.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) : text;
    }
    default:
        return text;
    }
}

const QString LineEnd = QStringLiteral("\r\n");

QString fieldNames(const TAstaClientDataSet *dataSet, QChar separator)
{
    return dataSet->FieldNames().join(separator) + LineEnd;
}

// Nothing to write leaves any existing file alone. With permissions, the file is made with them
// before any byte is written, so its text is never readable by others, not even for a moment.
bool saveText(const QString &fileName, const QString &text, QFileDevice::Permissions permissions = {})
{
    if (text.isEmpty())
        return true;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (permissions.toInt() != 0 && !file.setPermissions(permissions)) {
        file.cancelWriting();
        return false;
    }
    // The text's bytes in the workstation code page the spreadsheets and partners read, as the
    // spreadsheet and fixed-record files are.
    file.write(Cp1252Text(text));
    return file.commit();
}

// A file written piece by piece as its text is made, so that a large one is never held whole:
// made at the first byte (with its permissions before any byte, as saveText), replaced in one go
// by finish. Nothing written: no file, and that is no failure.
class PiecewiseFile
{
public:
    PiecewiseFile(const QString &fileName, QFileDevice::Permissions permissions)
        : m_fileName(fileName)
        , m_permissions(permissions)
    {
        m_piece.reserve(PieceSize + PieceSize / 4);
    }

    void append(QByteArrayView bytes)
    {
        m_piece.append(bytes);
        if (m_piece.size() >= PieceSize)
            writePiece();
    }

    bool finish()
    {
        writePiece();
        return m_ok && (!m_file || m_file->commit());
    }

private:
    static constexpr qsizetype PieceSize = 256 * 1024;

    void writePiece()
    {
        if (!m_ok || m_piece.isEmpty())
            return;
        if (!m_file) {
            m_file = std::make_unique<QSaveFile>(m_fileName);
            m_ok = m_file->open(QIODevice::WriteOnly)
                   && (m_permissions.toInt() == 0 || m_file->setPermissions(m_permissions));
            if (!m_ok) {
                m_file->cancelWriting();
                return;
            }
        }
        m_ok = m_file->write(m_piece) == m_piece.size();
        // Emptied, its room kept for the next piece.
        m_piece.resize(0);
    }

    QString m_fileName;
    QFileDevice::Permissions m_permissions;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_piece;
    bool m_ok = true;
};

// Rows are read by index, not by moving the cursor: the dataset stays on its row and a pending
// edit is neither posted nor lost, and grids or detail datasets that follow the cursor do not
// scroll along with the export.
QString rowText(const TAstaClientDataSet *dataSet, int row, const QString &separator,
                const std::function<QString(ColumnType, const QVariant &)> &format)
{
    QString line;
    for (int column = 0; column < dataSet->FieldCount(); ++column) {
        if (column > 0)
            line += separator;
        line += format(dataSet->Field(column)->DataType(), dataSet->CellValue(row, column));
    }
    return line;
}

QString plainValue(ColumnType, const QVariant &value)
{
    return TField::ValueText(value);
}


bool writeDelimited(TAstaClientDataSet *dataSet, const QString &fileName, QChar separator, bool noHeader)
{
    if (!dataSet)
        return false;
    QString text;
    if (!noHeader)
        text += fieldNames(dataSet, separator);
    for (int row = 0; row < dataSet->RecordCount(); ++row)
        text += rowText(dataSet, row, separator, delimitedValue) + LineEnd;
    return saveText(fileName, text);
}

} // namespace

QByteArray Cp1252Text(const QString &text, int maxLength)
{
    QByteArray bytes;
    bytes.reserve(qMin(text.size(), qsizetype(maxLength)));
    for (qsizetype i = 0; i < text.size() && bytes.size() < maxLength; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        bytes.append(cp1252Byte(c));
    }
    return bytes;
}

bool XlsWriter::open(const QString &path)
{
    m_file.close();
    m_file.setFileName(path);
    QFile::remove(path);
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_ok)
        return false;
    QByteArray record;
    appendU16(record, RecordStart);
    appendU16(record, 8);
    // Version 0, a worksheet (0x10), no build number or year.
    record.append("\x00\x00\x10\x00\x00\x00\x00\x00", 8);
    writeRecord(record);
    return m_ok;
}

void XlsWriter::writeText(int row, int column, const QString &text)
{
    const QByteArray bytes = Cp1252Text(text, MaxTextLength);
    QByteArray record = cellHeader(RecordText, 8 + bytes.size(), row, column);
    appendU16(record, bytes.size());
    record += bytes;
    writeRecord(record);
}

void XlsWriter::writeNumber(int row, int column, double value)
{
    QByteArray record = cellHeader(RecordNumber, 14, row, column);
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    const quint64 le = qToLittleEndian(bits);
    record.append(reinterpret_cast<const char *>(&le), sizeof le);
    writeRecord(record);
}

bool XlsWriter::finish()
{
    QByteArray record;
    appendU16(record, RecordEnd);
    appendU16(record, 0);
    writeRecord(record);
    if (!m_file.flush())
        m_ok = false;
    m_file.close();
    return m_ok;
}

void XlsWriter::close()
{
    m_file.close();
}

void XlsWriter::writeRecord(const QByteArray &record)
{
    if (m_ok && m_file.write(record) != record.size())
        m_ok = false;
}

QString XlsRowLimitError(qsizetype dataRows, bool header)
{
    const qsizetype rows = dataRows + (header ? 1 : 0);
    if (rows <= XlsMaxRows)
        return QString();
    const QLocale c = QLocale::c();
    return QStringLiteral("The data has %1 rows%2, more than an XLS file holds (%3 rows). Nothing was saved: "
                          "save it as a CSV file instead.")
        .arg(c.toString(dataRows), header ? QStringLiteral(" and a header row") : QString(), c.toString(XlsMaxRows));
}

bool ExportDataSetToXls(TAstaClientDataSet *dataSet, const QString &fileName,
                        const std::function<bool(const QString &)> &progress, bool noColumnNames, QString *error)
{
    if (!dataSet)
        return false;
    // The format numbers rows in 16 bits: more rows would wrap over the first ones.
    if (const QString tooMany = XlsRowLimitError(dataSet->RecordCount(), !noColumnNames); !tooMany.isEmpty()) {
        if (error)
            *error = tooMany;
        return false;
    }
    XlsWriter xls;
    if (!xls.open(fileName))
        return false;

    const int fieldCount = dataSet->FieldCount();
    if (!noColumnNames) {
        for (int column = 0; column < fieldCount; ++column)
            xls.writeText(0, column, dataSet->Field(column)->FieldName());
    }

    // Without the header the query's first column is an internal key the sheet does not show.
    const int firstField = noColumnNames ? 1 : 0;
    const int rowOffset = noColumnNames ? 0 : 1;
    const int rowCount = dataSet->RecordCount();
    for (int n = 0; n < rowCount; ++n) {
        if (progress) {
            const int percent = qRound((n + 1) * 100.0 / rowCount);
            if (!progress(QStringLiteral("Saving row %1 of %2 (%3%)").arg(n + 1).arg(rowCount).arg(percent))) {
                xls.close();
                return false;
            }
        }
        // Read by index, as the text writers do, so the dataset keeps its row.
        for (int field = firstField; field < fieldCount; ++field) {
            const QVariant value = dataSet->CellValue(n, field);
            if (isEmptyValue(value))
                continue;
            const int row = n + rowOffset;
            const int column = field - firstField;
            const ColumnType type = dataSet->Field(field)->DataType();
            if (type == ColumnType::Integer || type == ColumnType::Float || type == ColumnType::Decimal)
                xls.writeNumber(row, column, numberOf(value));
            else
                xls.writeText(row, column, TField::ValueText(value));
        }
    }
    return xls.finish();
}

bool WriteCsvFile(TAstaClientDataSet *dataSet, const QString &fileName, bool noHeader)
{
    return writeDelimited(dataSet, fileName, u',', noHeader);
}

bool WriteTabFile(TAstaClientDataSet *dataSet, const QString &fileName, bool noHeader)
{
    return writeDelimited(dataSet, fileName, u'\t', noHeader);
}

bool WriteTabDelimitedFile(TAstaClientDataSet *dataSet, const QString &fileName, bool upperCaseNames,
                           QFileDevice::Permissions permissions)
{
    if (!dataSet)
        return false;
    const QChar tab = u'\t';
    QString text = fieldNames(dataSet, tab);
    if (upperCaseNames)
        text = text.toUpper();
    for (int row = 0; row < dataSet->RecordCount(); ++row)
        text += rowText(dataSet, row, tab, plainValue) + LineEnd;
    return saveText(fileName, text, permissions);
}

bool WriteFixedRecordFile(TAstaClientDataSet *dataSet, const QString &fileName, bool withLineBreaks,
                          QFileDevice::Permissions permissions)
{
    if (!dataSet)
        return false;
    // A month of records is tens of megabytes: written as made, not held whole.
    PiecewiseFile file(fileName, permissions);
    const int rows = dataSet->RecordCount();
    const int fields = dataSet->FieldCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < fields; ++column) {
            // The partners count their fields in bytes: one byte per character (the code page
            // the files have always been written in), so a name with an accent keeps the later
            // fields where the layout puts them.
            file.append(Cp1252Text(TField::ValueText(dataSet->CellValue(row, column))));
        }
        if (withLineBreaks)
            file.append("\r\n");
    }
    return file.finish();
}
