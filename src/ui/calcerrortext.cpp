/*
 * Builds the main window's warning texts from a calc::CalcError. calcErrorMessage picks one
 * translated template per ErrorKind and fills it with the file name, the folder and the detail
 * produced by the helpers, then appends unchanged(). All strings use the translation context
 * ui::CalcErrorText, which a translation file must use to replace them.
 */
#include "calcerrortext.h"

#include <filesystem>

#include <QCoreApplication>
#include <QDir>

#include "calcerror.h"
#include "reasons.h"

namespace ui {

namespace {

QString unchanged()
{
    // Begins with a line break, so appended to any message it starts on its own line.
    return QCoreApplication::translate("ui::CalcErrorText", "\nグラフは描画前のままです。");
}

QString fileNameOf(const calc::CalcError &error)
{
    // Only the last path component is shown; folderOf reports the folder separately.
    return QString::fromStdString(std::filesystem::path(error.file()).filename().string());
}

QString folderOf(const calc::CalcError &error)
{
    const std::filesystem::path folder = std::filesystem::path(error.file()).parent_path();
    // A bare file name has an empty parent path, and then the current working folder is shown,
    // where a relative name is looked up; otherwise the separators become the platform's, such as
    // backslashes on Windows.
    return folder.empty() ? QDir::currentPath()
                          : QDir::toNativeSeparators(QString::fromStdString(folder.string()));
}

QString detailOf(const calc::CalcError &error)
{
    const QString detail = widgets::calcDetail(error);
    // With a line number the detail is wrapped together with that line even when the detail is
    // empty; without one, an empty detail yields an empty string so no empty parentheses appear.
    if (error.line() > 0) {
        return QCoreApplication::translate("ui::CalcErrorText", "（%1 行目: %2）")
            .arg(error.line())
            .arg(detail);
    }
    return detail.isEmpty()
               ? QString()
               : QCoreApplication::translate("ui::CalcErrorText", "（%1）").arg(detail);
}

} // namespace

QString calcErrorMessage(const calc::CalcError &error)
{
    QString text;
    // Kinds without a case here fall to the generic message, which carries the detail.
    switch (error.kind()) {
    case calc::ErrorKind::TableMissing:
        text = QCoreApplication::translate(
                   "ui::CalcErrorText", "減弱係数テーブル %1 が見つかりません。\n"
                                        "作業フォルダー %2 に置いてから、もう一度描画して下さい。")
                   .arg(fileNameOf(error), folderOf(error));
        break;
    case calc::ErrorKind::TableFormat:
        text = QCoreApplication::translate("ui::CalcErrorText",
                                           "減弱係数テーブル %1 の形式が正しくありません。\n%2")
                   .arg(fileNameOf(error), detailOf(error));
        break;
    case calc::ErrorKind::BadAngle:
        text = QCoreApplication::translate("ui::CalcErrorText",
                                           "ターゲット角度が不正です。\n"
                                           "0 度より大きく 90 度より小さい角度を入力して下さい。");
        break;
    case calc::ErrorKind::BadInput:
        text =
            QCoreApplication::translate(
                "ui::CalcErrorText", "入力値が不正です。\n"
                                     "管電圧、ターゲット角度、フィルタの厚さを確かめて下さい。\n%1")
                .arg(detailOf(error));
        break;
    case calc::ErrorKind::AllFiltered:
        text = QCoreApplication::translate("ui::CalcErrorText",
                                           "フィルターでスペクトルがすべて吸収されました。\n"
                                           "フィルタの厚さを減らして下さい。");
        break;
    case calc::ErrorKind::Overflow:
        text = QCoreApplication::translate("ui::CalcErrorText",
                                           "スペクトルの値が大きすぎて計算できません。\n"
                                           "フィルタの厚さ（負の値など）を確かめて下さい。");
        break;
    case calc::ErrorKind::ResultWrite:
        text = QCoreApplication::translate("ui::CalcErrorText",
                                           "スペクトル計算結果ファイル %1 を書き込めません。\n"
                                           "作業フォルダー %2 に書き込めるか確かめて下さい。\n%3")
                   .arg(fileNameOf(error), folderOf(error), detailOf(error));
        break;
    default:
        text = QCoreApplication::translate("ui::CalcErrorText",
                                           "スペクトルを計算できませんでした。\n%1")
                   .arg(detailOf(error));
        break;
    }
    // trimmed() drops the line break left dangling when a last argument is empty, e.g. a
    // TableFormat error with no detail, so unchanged() adds exactly one line break before its
    // sentence.
    return text.trimmed() + unchanged();
}

QString measuredErrorMessage(const QString &fileName, const calc::CalcError &error)
{
    // Unlike calcErrorMessage, the text is neither trimmed nor followed by unchanged().
    return QCoreApplication::translate("ui::CalcErrorText",
                                       "測定スペクトル %1 を読み込めません。\n%2")
        .arg(fileName, detailOf(error));
}

QString unexpectedErrorMessage(const QString &reason)
{
    // The reason goes in parentheses as given, and unchanged() is appended without trimming.
    return QCoreApplication::translate("ui::CalcErrorText",
                                       "スペクトルを計算できませんでした。\n（%1）")
               .arg(reason) +
           unchanged();
}

} // namespace ui
