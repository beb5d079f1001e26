#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMimeData;

// The names of the attachments in a mail program's file-group descriptor: every run of bytes
// above 31 is one name, any byte of 31 or less ends it (the descriptor's fixed fields are padded
// with zeros, its counts and flags are small numbers). Runs that are no file names come along;
// readers only look names up in the list.
QStringList ScanFileGroupDescriptor(const QByteArray &descriptor);

// The drop target of the main window for files and mail attachments. Files arrive as an
// address list (text/uri-list): a file manager hands over its files, a mail program the
// attachments it has saved. A mail program that hands over only the descriptor of its
// attachments leaves their names in FileNames.
class TDropOutlookTarget
{
public:
    // The descriptor's format as the window system names it to Qt.
    static QString DescriptorFormat();

    // Whether a drop of this data is taken: local files, or a descriptor.
    static bool CanAccept(const QMimeData *data);
    // Reads a drop: the local files (Files); when there are none, the descriptor's names
    // (FileNames). True when either came.
    bool Fetch(const QMimeData *data);
    void Clear();

    QStringList Files;
    QStringList FileNames;
};
