#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <limits>

class TAstaClientDataSet;

// The text as Windows-1252, the workstation code page of the files partners, spreadsheets and
// label printers read: one byte per character (a surrogate pair is one), '?' for a character the
// code page has no byte for, at most maxLength bytes.
QByteArray Cp1252Text(const QString &text, int maxLength = std::numeric_limits<int>::max());

// Writes the minimal legacy spreadsheet format cell by cell: a start record, text and number
// cells in any order, an end record. Rows and columns count from 0 and are stored as 16-bit
// numbers; the writer does not check the format's 65,536-row limit, so a larger row number wraps
// (it is truncated to its low 16 bits).
class XlsWriter
{
public:
    // The most characters one text cell holds; longer texts keep their first ones.
    static constexpr int MaxTextLength = 247;

    // Deletes the file, creates it anew and writes the start record; false when it cannot.
    bool open(const QString &path);
    // The text goes out as Windows-1252; a character it has no byte for becomes '?'.
    void writeText(int row, int column, const QString &text);
    void writeNumber(int row, int column, double value);
    // Writes the end record and closes; false when any write failed.
    bool finish();
    // Closes without the end record, for an export that was stopped.
    void close();

private:
    void writeRecord(const QByteArray &record);

    QFile m_file;
    bool m_ok = false;
};

// Writes the dataset's rows as a spreadsheet. Unless noColumnNames, row 0 holds the field names
// and the data starts in row 1; with noColumnNames the first field (an internal key) is left out
// and the data starts in row 0, column 0. Empty values get no cell; Integer and Float fields are
// numbers, everything else text. progress, when given, hears "Saving row n of m (p%)" before each
// row and stops the export by returning false: the file is left without its end record and the
// result is false. False also when the file cannot be written, and, before any file is made, when
// the rows do not fit in the sheet (error, when given, then says why).
bool ExportDataSetToXls(TAstaClientDataSet *dataSet, const QString &fileName,
                        const std::function<bool(const QString &)> &progress, bool noColumnNames,
                        QString *error = nullptr);

// The rows a sheet holds, its header row included.
constexpr int XlsMaxRows = 65536;

// Empty when dataRows (and the header row, when there is one) fit in a sheet; else the message
// that names the count and points to CSV.
QString XlsRowLimitError(qsizetype dataRows, bool header);

// The text writers below all write from the first row, end lines with CR LF, and replace the file
// in one go as UTF-8. When there is no text at all, no file is written (and that is no failure).
// False when the file could not be written.

// Comma separated: string fields in double quotes (inner quotes doubled) unless empty, date-times
// as MM/dd/yyyy HH:mm:ss, other fields as their text. A header line of field names unless noHeader.
bool WriteCsvFile(TAstaClientDataSet *dataSet, const QString &fileName, bool noHeader);
// As WriteCsvFile, separated by tabs.
bool WriteTabFile(TAstaClientDataSet *dataSet, const QString &fileName, bool noHeader);
// The two writers below take the file's permissions: none given, the process's default; given,
// the file has them from its creation on (files of personal data are written 0600).

// Field names (as the database names them, or in upper case), then each row's texts, separated
// by tabs with neither quotes nor date formatting.
bool WriteTabDelimitedFile(TAstaClientDataSet *dataSet, const QString &fileName, bool upperCaseNames = false,
                           QFileDevice::Permissions permissions = {});
// Each row's texts one after another with nothing between, each row on its own line when
// withLineBreaks. One byte per character, as Windows-1252 ('?' for a character it has no byte
// for), so that a field padded to n characters is n bytes.
bool WriteFixedRecordFile(TAstaClientDataSet *dataSet, const QString &fileName, bool withLineBreaks,
                          QFileDevice::Permissions permissions = {});
