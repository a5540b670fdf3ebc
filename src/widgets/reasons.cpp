#include "reasons.h"

#include <cerrno>

#include <QCoreApplication>

namespace widgets {

namespace {

struct Reason
{
    const char *system; ///< the English text, as strerror or the toolkit writes it
    const char *ours;   ///< source text in the context "widgets::Reasons"
};

/// The errors a save or a read meets in practice.
constexpr Reason kSystemReasons[] = {
    {"Permission denied", QT_TRANSLATE_NOOP("widgets::Reasons", "アクセスが許可されていません")},
    {"No such file or directory",
     QT_TRANSLATE_NOOP("widgets::Reasons", "ファイルまたはフォルダーがありません")},
    {"File name too long", QT_TRANSLATE_NOOP("widgets::Reasons", "ファイル名が長すぎます")},
    {"No space left on device",
     QT_TRANSLATE_NOOP("widgets::Reasons", "ディスクの空き容量がありません")},
    {"Disk quota exceeded",
     QT_TRANSLATE_NOOP("widgets::Reasons", "ディスクの使用量の上限を超えました")},
    {"Read-only file system",
     QT_TRANSLATE_NOOP("widgets::Reasons", "読み取り専用のファイルシステムです")},
    {"Is a directory", QT_TRANSLATE_NOOP("widgets::Reasons", "フォルダーです")},
    {"Not a directory", QT_TRANSLATE_NOOP("widgets::Reasons", "フォルダーではありません")},
    {"Too many open files",
     QT_TRANSLATE_NOOP("widgets::Reasons", "開いているファイルが多すぎます")},
    {"Input/output error", QT_TRANSLATE_NOOP("widgets::Reasons", "入出力エラーです")},
    {"Operation not permitted", QT_TRANSLATE_NOOP("widgets::Reasons", "操作が許可されていません")},
    {"File exists", QT_TRANSLATE_NOOP("widgets::Reasons", "ファイルが既にあります")},
};

/// The calculation's own details that carry no system text.
constexpr Reason kCalcDetails[] = {
    {"cannot be opened", QT_TRANSLATE_NOOP("widgets::Reasons", "開けません")},
    {"cannot be read", QT_TRANSLATE_NOOP("widgets::Reasons", "読み込めません")},
    {"is a folder, not a file",
     QT_TRANSLATE_NOOP("widgets::Reasons", "ファイルではなくフォルダーです")},
    {"is too large (more than 64 MiB)",
     QT_TRANSLATE_NOOP("widgets::Reasons", "大きすぎます（64 MiB を超えています）")},
    {"is not a file name", QT_TRANSLATE_NOOP("widgets::Reasons", "ファイル名ではありません")},
};

QString translated(const char *text)
{
    return QCoreApplication::translate("widgets::Reasons", text);
}

/// The errors of the system a save meets, by number, as the English texts above.
struct NumberedReason
{
    int code;
    const char *system;
};

constexpr NumberedReason kNumberedReasons[] = {
    {EACCES, "Permission denied"},        {ENOENT, "No such file or directory"},
    {ENAMETOOLONG, "File name too long"}, {ENOSPC, "No space left on device"},
    {EDQUOT, "Disk quota exceeded"},      {EROFS, "Read-only file system"},
    {EISDIR, "Is a directory"},           {ENOTDIR, "Not a directory"},
    {EMFILE, "Too many open files"},      {EIO, "Input/output error"},
    {EPERM, "Operation not permitted"},   {EEXIST, "File exists"},
};

} // namespace

QString systemReason(const QString &systemText)
{
    // The toolkit words the commonest errors itself, in its own translation when one is loaded
    // (context "QIODevice"); the rest come from the C library.
    for (const Reason &reason : kSystemReasons) {
        if (systemText.compare(QLatin1String(reason.system), Qt::CaseInsensitive) == 0 ||
            systemText == QCoreApplication::translate("QIODevice", reason.system)) {
            return translated(reason.ours);
        }
    }
    return {};
}

QString fileReason(const QFileDevice &file)
{
    const QString text = file.errorString();
    if (const QString known = systemReason(text); !known.isEmpty()) {
        return known;
    }
    // QSaveFile's own refusals, before it tries the file system, in English or in the toolkit's
    // translation: an existing file it may not write, a folder in the way.
    const char *notWritable = "Existing file %1 is not writable";
    if (text.endsWith(QLatin1String("is not writable")) ||
        text == QCoreApplication::translate("QSaveFile", notWritable).arg(file.fileName())) {
        return translated(QT_TRANSLATE_NOOP("widgets::Reasons", "既存のファイルに書き込めません"));
    }
    const char *folder = "Filename refers to a directory";
    if (text == QLatin1String(folder) || text == QCoreApplication::translate("QSaveFile", folder)) {
        return translated(QT_TRANSLATE_NOOP("widgets::Reasons", "フォルダーです"));
    }
    switch (file.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return translated(QT_TRANSLATE_NOOP("widgets::Reasons", "開けません"));
    case QFileDevice::ReadError:
        return translated(QT_TRANSLATE_NOOP("widgets::Reasons", "読み込めません"));
    case QFileDevice::ResourceError:
        return translated(QT_TRANSLATE_NOOP("widgets::Reasons", "ディスクの空き容量がありません"));
    case QFileDevice::RenameError:
        return translated(
            QT_TRANSLATE_NOOP("widgets::Reasons", "一時ファイルを置き換えられません"));
    default:
        return translated(QT_TRANSLATE_NOOP("widgets::Reasons", "書き込めません"));
    }
}

QString errnoReason(int code)
{
    for (const NumberedReason &reason : kNumberedReasons) {
        if (reason.code == code) {
            return systemReason(QLatin1String(reason.system));
        }
    }
    return {};
}

QString calcDetail(const QString &detail)
{
    for (const Reason &reason : kCalcDetails) {
        if (detail == QLatin1String(reason.system)) {
            return translated(reason.ours);
        }
    }
    const QLatin1String written("cannot be written: ");
    if (detail.startsWith(written)) {
        const QString why = systemReason(detail.mid(written.size()));
        const QString cannot = translated(QT_TRANSLATE_NOOP("widgets::Reasons", "書き込めません"));
        return why.isEmpty()
                   ? cannot
                   : translated(QT_TRANSLATE_NOOP("widgets::Reasons", "書き込めません: %1"))
                         .arg(why);
    }
    return detail;
}

} // namespace widgets
