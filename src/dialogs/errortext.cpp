/*
 * Builds the translated warnings and questions the dialogs show. The two file-error messages pick
 * their first sentence by the error's kind and fill in the file name. They then add the error's
 * detail in brackets on a new line, with its line number in front when the error carries one. The
 * other texts fill a path or name into fixed wording. Every text goes through
 * QCoreApplication::translate under the context "dialogs::ErrorText", so translations must use
 * that context.
 */
#include "errortext.h"

#include <QCoreApplication>

#include "calcerror.h"
#include "reasons.h"

namespace dialogs {

namespace {

QString detailText(const calc::CalcError &error)
{
    const QString detail = widgets::calcDetail(error);
    // A line of zero or less means the error names no line, and only the detail is shown.
    if (error.line() > 0) {
        return QCoreApplication::translate("dialogs::ErrorText", "%1 行目: %2")
            .arg(error.line())
            .arg(detail);
    }
    return detail;
}

} // namespace

QString materialErrorMessage(const QString &fileName, const calc::CalcError &error)
{
    // MaterialMissing means the file could not be read at all; every other kind is reported as a
    // file that is not a valid material file.
    const QString what =
        error.kind() == calc::ErrorKind::MaterialMissing
            ? QCoreApplication::translate("dialogs::ErrorText",
                                          "材質ファイル「%1」を読み込めません。")
            : QCoreApplication::translate("dialogs::ErrorText",
                                          "材質ファイル「%1」は正しい材質ファイルではありません。");
    return what.arg(fileName) +
           QCoreApplication::translate("dialogs::ErrorText", "\n（%1）").arg(detailText(error));
}

QString resultErrorMessage(const QString &fileName, const calc::CalcError &error)
{
    // ResultMissing asks for a calculation first; any other kind points at short or malformed
    // data, as after a change of channel width.
    const QString what =
        error.kind() == calc::ErrorKind::ResultMissing
            ? QCoreApplication::translate("dialogs::ErrorText",
                                          "スペクトル計算結果ファイル「%1」を読み込めません。\n"
                                          "スペクトルを計算してから「表示」を押して下さい。")
            : QCoreApplication::translate(
                  "dialogs::ErrorText",
                  "スペクトル計算結果ファイル「%1」のデータが不足しているか、"
                  "形式が正しくありません。\n"
                  "光子エネルギー間隔を変えた場合は、スペクトルを計算し直して下さい。");
    return what.arg(fileName) +
           QCoreApplication::translate("dialogs::ErrorText", "\n（%1）").arg(detailText(error));
}

QString saveErrorMessage(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("dialogs::ErrorText", "%1 に保存できませんでした。\n（%2）")
        .arg(path, reason);
}

QString badNameMessage(const QString &path)
{
    // Reuses the save-failure wording, so a refused name reads like any failed save, with the rule
    // as its reason.
    return saveErrorMessage(
        path, QCoreApplication::translate("dialogs::ErrorText", "ファイル名に「/」は使えません"));
}

QString staleResultMessage(const QString &fileName)
{
    return QCoreApplication::translate(
               "dialogs::ErrorText",
               "スペクトル計算結果ファイル「%1」は、このウィンドウで最後に描画した"
               "スペクトルのものではありません（他の計算で置き換えられました）。\n"
               "スペクトルを描画し直してから「表示」を押して下さい。")
        .arg(fileName);
}

QString noSpectrumMessage()
{
    return QCoreApplication::translate("dialogs::ErrorText",
                                       "メインウィンドウにスペクトルが描画されていません。\n"
                                       "スペクトルを描画してから保存して下さい。");
}

QString ownFileMessage(const QString &fileName)
{
    return QCoreApplication::translate(
               "dialogs::ErrorText",
               "「%1」はこのプログラムが使うファイルなので、上書きできません。\n"
               "別のファイル名を入力して下さい。")
        .arg(fileName);
}

QString replaceQuestion(const QString &path)
{
    return QCoreApplication::translate("dialogs::ErrorText",
                                       "%1 は既に存在します。\n上書きしますか？")
        .arg(path);
}

} // namespace dialogs
