/*
 * Gives the program its temporary folder, debug log, text and number helpers, settings access and
 * system facts. The folder, the last log text and the logging switch sit in one shared state
 * object: RunTempFolder fills the folder fields at the first request, and UclFinalize clears them
 * so that a later request starts afresh. Settings pass through Registry and WinProfile, and the
 * grid and printer keys are built on AppRegistryKey. Both ExpandTemplate overloads run the same
 * expander with a different lookup, and both number readers share one strict parser.
 */
#include "frame/ucl/ucl.h"

#include "frame/ucl/registry.h"
#include "frame/ucl/commatext.h"
#include "common/zexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcDebugLog, "zelto.debug")

struct UclState
{
    // Null while no folder has been made, and also when the run fell back to the system folder,
    // which UclFinalize must then leave alone.
    std::unique_ptr<QTemporaryDir> tempDir;
    // Empty means "not chosen yet"; RunTempFolder tests this field, not tempDir, so that the
    // fallback is remembered too.
    QString tempFolder;
    QString lastLogText;
    bool debugLoggingOn = true;
};

// The object is built at the first call, so it is ready for any caller, even one that runs during
// static initialization.
UclState &state()
{
    static UclState s;
    return s;
}

QString programFileName()
{
    // The fallback keeps the folder path and the registry key from getting an empty part when the
    // program's path is unknown.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return name.isEmpty() ? QStringLiteral("zelto") : name;
}

// A folder on the way to the run's own folder is trusted only when it is a real folder of this
// user's that no one else may write to: the account that made it could otherwise move the run's
// folder aside and put one of its own in its place.
bool isOwnPrivateFolder(const QString &path)
{
    struct stat status {};
    // lstat() does not follow links, so a symbolic link to a folder fails the S_ISDIR test. Mode
    // 0755 passes; 0775 and 0777 fail because of the group or other write bit. A missing path
    // fails as well.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

// ---- Unit start and end -------------------------------------------------------------------

void UclInitialize()
{
    // Called for its effect only: the folder is created and its path logged.
    RunTempFolder();
    SetDebugLogging(true);
}

void UclFinalize()
{
    UclState &s = state();
    if (s.tempDir) {
        // Needs the path, so it runs before tempFolder is cleared below.
        ClearDirectory(s.tempFolder, true);
        // Whatever ClearDirectory leaves (folders nested deeper) goes too: the folder is the run's own.
        s.tempDir->remove();
        s.tempDir.reset();
        s.tempFolder.clear();
    }
    // Outside the test above: locks are given up even when the run has no folder of its own.
    ReleaseAllFileLocks();
}

QString RunTempFolder()
{
    UclState &s = state();
    if (s.tempFolder.isEmpty()) {
        const QString shared = QDir::tempPath() + QStringLiteral("/Quendrix");
        const QString parent = shared + u'/' + programFileName();
        // The result needs no check: a folder that could not be made fails isOwnPrivateFolder
        // below.
        QDir().mkpath(parent);
        std::unique_ptr<QTemporaryDir> dir;
        if (isOwnPrivateFolder(shared) && isOwnPrivateFolder(parent))
            dir = std::make_unique<QTemporaryDir>(parent + u'/' + QTime::currentTime().toString(QStringLiteral("hhmmsszzz"))
                                                  + QStringLiteral("-XXXXXX"));
        // Otherwise straight in the system folder, whose sticky bit keeps the folder ours.
        if (!dir || !dir->isValid())
            dir = std::make_unique<QTemporaryDir>();
        if (dir->isValid()) {
            // The path is read before the move, which leaves dir empty. Keeping the object alive
            // in the state matters, because QTemporaryDir deletes its folder when destroyed.
            s.tempFolder = dir->path() + u'/';
            s.tempDir = std::move(dir);
        } else {
            // Nothing of our own could be made: use the system folder, which is never cleared.
            s.tempFolder = GetTempDirectory();
        }
        DebugLog(QStringLiteral("Temp_Dir"), s.tempFolder);
    }
    return s.tempFolder;
}

QString AppRegistryKey()
{
    // The closing backslash lets callers append a sub-key name directly, as gridWidthsKey does.
    return QStringLiteral("Software\\Quendrix\\") + programFileName() + u'\\';
}

// ---- Debug log ----------------------------------------------------------------------------

void DebugLog(const QString &message, const QString &detail)
{
    UclState &s = state();
    // Stored before the switch is looked at, so LastLogText stays current while logging is off.
    s.lastLogText = detail.isEmpty() ? message : message + u' ' + detail;
    if (s.debugLoggingOn)
        qCDebug(lcDebugLog).noquote() << s.lastLogText;
}

QString LastLogText()
{
    return state().lastLogText;
}

void SetDebugLogging(bool on)
{
    state().debugLoggingOn = on;
}

bool DebugLoggingOn()
{
    return state().debugLoggingOn;
}

// ---- Grid colour rules --------------------------------------------------------------------

TksGridHighLight::TksGridHighLight(const QString &fieldName, const QVariant &value, quint8 kind, const QColor &color,
                                   const QColor &highlightColor, const QColor &fontColor,
                                   const QColor &highlightFontColor)
    : Kind(kind)
    , Value(value)
    , FieldName(fieldName)
    , Color(color)
    , FontColor(fontColor)
    , HighlightFontColor(highlightFontColor)
    , HighlightColor(highlightColor)
{
}

// ---- Classes by name -----------------------------------------------------------------------

QLatin1StringView OwnClassName(const QMetaObject *meta)
{
    // The result is a view into the meta-object's own string, not a copy. "app::ui::TfrmX" gives
    // "TfrmX"; a name without "::" comes back whole.
    const QLatin1StringView name(meta->className());
    const qsizetype colons = name.lastIndexOf(QLatin1StringView("::"));
    return colons < 0 ? name : name.sliced(colons + 2);
}

bool InheritsByOwnName(const QObject *object, QLatin1StringView name)
{
    // Walks from the object's actual class up to the root, whose superClass() is null. The object
    // itself must not be null, and the comparison is case-sensitive.
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (OwnClassName(meta) == name)
            return true;
    }
    return false;
}

// ---- Strings and numbers ------------------------------------------------------------------

QString QuoteString(const QString &text, const QString &quote)
{
    // size() counts UTF-16 units, so a character that needs a surrogate pair is refused too.
    if (quote.size() != 1)
        throw EAssertionFailed(QStringLiteral("QuoteString needs a quote of one character, not \"%1\"").arg(quote));
    QString doubled = text;
    // Inner quotes are doubled before the outer ones are added, which therefore stay single: a"b
    // becomes "a""b".
    doubled.replace(quote[0], quote + quote);
    return quote + doubled + quote;
}

int PosFrom(const QString &text, const QString &subText, int start)
{
    if (start < 1)
        throw EAssertionFailed(QStringLiteral("PosFrom needs a start of 1 or more, not %1").arg(start));
    // indexOf would report an empty text as found at the start position; here it counts as no
    // match.
    if (subText.isEmpty())
        return 0;
    // Converts between 1-based positions and 0-based indexes: "bc" in "abcabc" from 3 is searched
    // from index 2, found at index 4 and returned as 5.
    const qsizetype at = text.indexOf(subText, start - 1);
    return at < 0 ? 0 : int(at + 1);
}

namespace {

// Each pass searches from the beginning again, which is how placeholders inside an inserted value
// get expanded. With "%%" as delimiters, a = "x%b%" and b = "1", the text "%a%" becomes "x%b%" and
// then "x1".
template<typename Lookup>
QString expandTemplate(const QString &text, const QString &delimiters, Lookup lookup)
{
    if (delimiters.size() != 2)
        throw EAssertionFailed(
            QStringLiteral("ExpandTemplate needs two delimiter characters, not \"%1\"").arg(delimiters));
    const QChar open = delimiters[0];
    const QChar close = delimiters[1];
    // Every pass replaces one placeholder; a value that names itself would produce new ones for
    // ever, so the number of passes is bounded well above what any real template needs.
    qsizetype passesLeft = 10000 + text.size();
    QString result = text;
    for (;;) {
        const qsizetype from = result.indexOf(open);
        if (from < 0)
            break;
        // Starting one past the opening delimiter lets both delimiters be the same character.
        const qsizetype to = result.indexOf(close, from + 1);
        // An opening delimiter without a closing one ends the work; the rest stays as it is.
        if (to < 0)
            break;
        if (--passesLeft < 0)
            throw EAssertionFailed(QStringLiteral("ExpandTemplate: the placeholders keep expanding into new ones"));
        // The replaced range includes both delimiters, the name passed on does not: for "[ab]"
        // four characters go and "ab" is looked up.
        result.replace(from, to - from + 1, lookup(result.mid(from + 1, to - from - 1)));
    }
    return result;
}

} // namespace

QString ExpandTemplate(const QString &text, const QMap<QString, QString> &values, const QString &delimiters)
{
    return expandTemplate(text, delimiters, [&values](const QString &name) {
        const auto exact = values.constFind(name);
        if (exact != values.cend())
            return *exact;
        // Reached only without an exact match. The map is sorted, so among keys differing in case
        // the first in key order wins: "ab" finds "AB" before "Ab".
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        return QString();
    });
}

QString ExpandTemplate(const QString &text, const QStringList &nameValues, const QString &delimiters)
{
    return expandTemplate(text, delimiters, [&nameValues](const QString &name) {
        for (const QString &line : nameValues) {
            const qsizetype eq = line.indexOf(u'=');
            // Lines without '=' are skipped, and only the first '=' separates: "a=b=c" gives
            // "b=c".
            if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(eq + 1);
        }
        return QString();
    });
}

QString KeepAlphaNumeric(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Working on whole code points keeps letters outside the 16-bit range, which a QChar loop
    // would see as two surrogates and drop.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint c : codePoints) {
        if (QChar::isLetter(c) || QChar::isDigit(c))
            result += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
    return result;
}

namespace {

// '.' as decimal point, no group separators, blanks around allowed, finite values only.
std::optional<double> readNumber(const QString &text)
{
    QLocale c = QLocale::c();
    // Without this option "1,234" would be read as 1234; with it the text is no number.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    // The parser accepts "inf" and "nan", so they are turned away here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

double StrToFloatDefault(const QString &text, double def)
{
    return readNumber(text).value_or(def);
}

QString FormatNumberText(const QString &text, const QString &mask)
{
    const std::optional<double> value = readNumber(text);
    return value ? FormatFloat(mask, *value) : text;
}

double MaxValue(const QList<double> &values)
{
    // max_element returns the end iterator for an empty list, which must not be dereferenced.
    if (values.isEmpty())
        throw EAssertionFailed(QStringLiteral("MaxValue needs at least one value"));
    return *std::max_element(values.cbegin(), values.cend());
}

int StringHash(const QByteArray &bytes)
{
    quint32 hash = 7217;
    // The uchar cast keeps bytes from 0x80 up positive. The sum is at most 10000000 + 255 * 39 =
    // 10009945, so it neither overflows nor exceeds an int. One byte of 65 gives 7217 + 2535 =
    // 9752.
    for (const char c : bytes)
        hash = (hash + quint32(uchar(c)) * 39u) % 10000001u;
    return int(hash);
}

int StringHash(const QString &text)
{
    return StringHash(text.toUtf8());
}

bool IsIPAddress(const QString &text)
{
    QStringView view(text);
    // Only one dot is dropped: "1.2.3.4." passes, while "1.2.3.4.." still splits into five parts
    // and fails.
    if (view.endsWith(u'.'))
        view.chop(1);
    const QList<QStringView> parts = view.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QStringView part : parts) {
        if (part.isEmpty())
            return false;
        // Compared by range, not isDigit(), so that digits of other scripts are refused.
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
    }
    return true;
}

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Walks text and pattern together and calls itself for what follows a '*'. For "*b" against "abab"
// the tail "bab" fails because text is left over, and the last "b" succeeds.
bool wildcardMatch(QStringView text, QStringView pattern)
{
    qsizetype t = 0;
    qsizetype p = 0;
    while (p < pattern.size()) {
        const QChar c = pattern[p];
        if (c == u'*') {
            // A closing '*' also accepts an empty remainder: "ab*" matches "ab".
            if (p == pattern.size() - 1)
                return true;
            // The rest of the pattern must match a tail of at least one character.
            const QStringView rest = pattern.mid(p + 1);
            for (qsizetype from = t; from < text.size(); ++from) {
                if (wildcardMatch(text.mid(from), rest))
                    return true;
            }
            return false;
        }
        // Every pattern element other than '*' consumes exactly one character, so none may be left
        // unmet when the text ends.
        if (t >= text.size())
            return false;
        const QChar ch = text[t];
        if (c == u'\\') {
            if (p + 1 >= pattern.size())
                return false;
            const QChar escaped = pattern[p + 1];
            bool ok = false;
            if (escaped == u'*' || escaped == u'?' || escaped == u'\\')
                ok = ch == escaped;
            else if (escaped == u'c')
                ok = isAsciiLetter(ch);
            else if (escaped == u'd')
                ok = ch >= u'0' && ch <= u'9';
            if (!ok)
                return false;
            // An escape takes two pattern characters but only one of the text, advanced below.
            p += 2;
        } else {
            if (c != u'?' && c != ch)
                return false;
            ++p;
        }
        ++t;
    }
    // Text left over after the pattern means no match.
    return t == text.size();
}

} // namespace

bool WildcardMatch(const QString &text, const QString &pattern)
{
    return wildcardMatch(text, pattern);
}

// ---- Settings and switches ----------------------------------------------------------------

QString AppIniFileName()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // completeBaseName() drops only the last suffix: "zelto.v.exe" gives "zelto.v.INI", and plain
    // "zelto" gives "zelto.INI".
    const QString base = program.suffix().isEmpty() ? program.absoluteFilePath()
                                                    : program.absolutePath() + u'/' + program.completeBaseName();
    return base + QStringLiteral(".INI");
}

std::unique_ptr<QSettings> OpenAppIniFile()
{
    return std::make_unique<QSettings>(AppIniFileName(), QSettings::IniFormat);
}

QString ReadProfileValue(const QString &section, const QString &key, const QString &def)
{
    // The cut applies to the default as well as to a stored value.
    return WinProfile::readValue(section, key, def).left(255);
}

bool WriteProfileValue(const QString &section, const QString &key, const QString &value)
{
    return WinProfile::writeValue(section, key, value);
}

QString GetCommandLineSwitch(const QString &name, const QString &def, bool caseInsensitive, const QStringList &args)
{
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg.isEmpty() || (arg[0] != u'-' && arg[0] != u'/'))
            continue;
        // Only the name's length is compared, and exactly one separator follows it.
        if (QStringView(arg).mid(1, name.size()).compare(name, cs) == 0)
            return arg.mid(name.size() + 2);
    }
    return def;
}

bool DeleteRegistryTree(const QString &key)
{
    return Registry::deleteTree(key);
}

namespace {

const QString &locationKey()
{
    // Holds no program name, unlike AppRegistryKey, so programs with different file names share
    // one location.
    static const QString key = QStringLiteral("Software\\Quendrix\\");
    return key;
}

QString gridWidthsKey(const QString &formName, const QString &gridName)
{
    return AppRegistryKey() + formName + u'_' + gridName;
}

} // namespace

QString LoadCurrentLocation()
{
    return Registry::readValue(locationKey(), QStringLiteral("CurrentLocation"), QStringLiteral("Default")).toString();
}

bool SaveCurrentLocation(const QString &name)
{
    return Registry::writeValue(locationKey(), QStringLiteral("CurrentLocation"), name);
}

QString GetPrinterSettingNames()
{
    const QStringList names = Registry::subKeys(AppRegistryKey() + QStringLiteral("Printers\\"));
    return names.isEmpty() ? QStringLiteral("Default") : MakeCommaText(names);
}

QHash<QString, int> LoadGridColumnWidths(const QString &formName, const QString &gridName)
{
    const QString key = gridWidthsKey(formName, gridName);
    QHash<QString, int> widths;
    const QStringList names = Registry::valueNames(key);
    for (const QString &name : names) {
        bool ok = false;
        const int width = Registry::readValue(key, name).toInt(&ok);
        // Values that are not integers are skipped, so one bad entry does not spoil the other
        // columns.
        if (ok && width > 0)
            widths.insert(name, width);
    }
    return widths;
}

bool SaveGridColumnWidths(const QString &formName, const QString &gridName,
                          const QList<QPair<QString, int>> &fieldWidths)
{
    const QString key = gridWidthsKey(formName, gridName);
    // The old key goes first, or columns absent from the new list would keep their widths. A
    // missing key is no failure.
    bool ok = !Registry::keyExists(key) || Registry::deleteTree(key);
    for (const auto &[field, width] : fieldWidths)
        ok = Registry::writeValue(key, field, width) && ok;
    return ok;
}

// ---- System -------------------------------------------------------------------------------

QString GetWindowsUserName()
{
    // The effective user is asked, the same one isOwnPrivateFolder compares with. The name is
    // copied at once because getpwuid() may reuse its buffer. An account without an entry falls
    // back to the environment.
    if (const passwd *entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

namespace {

QStringList macAddresses()
{
    QStringList addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        if (nic.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        QString address = nic.hardwareAddress().remove(u':').toUpper();
        // Twelve digits remain of a six-byte address; empty, longer and all-zero ones are dropped.
        if (address.size() == 12 && address != QStringLiteral("000000000000"))
            addresses << address;
    }
    return addresses;
}

} // namespace

QString GetMacAddresses()
{
    return macAddresses().join(QStringLiteral("\r\n"));
}

QString GetAdapterMacAddress(int adapter)
{
    // Indexes the filtered list, so positions agree with GetMacAddresses; value() gives an empty
    // text for a negative or too large index.
    return macAddresses().value(adapter);
}

QDateTime NowUTC()
{
    return QDateTime::currentDateTimeUtc();
}

QString GetServicePackText()
{
    return QSysInfo::prettyProductName();
}

bool IsIdeRunning()
{
    return false;
}

QString GetCallStackText(int maxLength)
{
    Q_UNUSED(maxLength);
    return QString();
}
