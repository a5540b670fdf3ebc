// The calculation's refusals (the readers' and the inputs') worded from their facts.

#include <QCoreApplication>

#include "calcerror.h"
#include "numberformat.h"
#include "reasons.h"

namespace widgets {

namespace {

// The context must match the one given to every QT_TRANSLATE_NOOP below, or the lookup misses
// them. A text with no translation comes back as its source.
QString translated(const char *text)
{
    return QCoreApplication::translate("widgets::Reasons", text);
}

/// The item of a file a reader refused, in the interface's language; empty for none.
QString fieldName(calc::Field field)
{
    using calc::Field;
    // QT_TRANSLATE_NOOP only marks each source text for extraction; the lookup happens once, at
    // the return below. A Field value outside these cases leaves this null, which gives the same
    // empty name as Field::None.
    const char *text = nullptr;
    switch (field) {
    case Field::None:
        return {};
    case Field::HeaderLine:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "見出し行");
        break;
    case Field::TableRow:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "表の行");
        break;
    case Field::TableEnergy:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "行のエネルギー");
        break;
    case Field::TungstenCoefficient:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "タングステンの減弱係数");
        break;
    case Field::AluminiumCoefficient:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "アルミニウムの減弱係数");
        break;
    case Field::CopperCoefficient:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "銅の減弱係数");
        break;
    case Field::AirCoefficient:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "空気のエネルギー吸収係数");
        break;
    case Field::TitleLine:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "表題の行");
        break;
    case Field::Density:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "密度");
        break;
    case Field::RecordCount:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "レコード数");
        break;
    case Field::RecordEnergy:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "レコードのエネルギー");
        break;
    case Field::CoherentCoefficient:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "干渉性散乱の係数");
        break;
    case Field::IncoherentCoefficient:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "非干渉性散乱の係数");
        break;
    case Field::PhotoelectricCoefficient:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "光電吸収の係数");
        break;
    case Field::FirstPairCoefficient:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "1 つ目の電子対生成の係数");
        break;
    case Field::SecondPairCoefficient:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "2 つ目の電子対生成の係数");
        break;
    case Field::SpectrumLineEnergy:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "スペクトルの行のエネルギー");
        break;
    case Field::SpectrumLineValue:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "スペクトルの行の値");
        break;
    case Field::LiveTime:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "ライブタイム");
        break;
    case Field::RealTime:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "リアルタイム");
        break;
    case Field::CalibrationChannel:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "校正点のチャンネル");
        break;
    case Field::CalibrationEnergy:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "校正点のエネルギー");
        break;
    case Field::FirstChannel:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "最初のチャンネル");
        break;
    case Field::LastChannel:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "最後のチャンネル");
        break;
    case Field::CalibrationCoefficient:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "校正係数");
        break;
    case Field::CoefficientCount:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "係数の数");
        break;
    case Field::Energy:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "エネルギー");
        break;
    case Field::Count:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "カウント");
        break;
    case Field::TubeVoltage:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "管電圧");
        break;
    case Field::TargetAngle:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "ターゲット角度");
        break;
    case Field::InherentFiltration:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "固有ろ過");
        break;
    case Field::AddedAluminium:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "アルミ付加フィルタ");
        break;
    case Field::AddedCopper:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "銅付加フィルタ");
        break;
    case Field::FilterThickness:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "任意材質フィルタの厚さ");
        break;
    case Field::MaterialFilters:
        text = QT_TRANSLATE_NOOP("widgets::Reasons", "任意材質フィルタ");
        break;
    }
    return text == nullptr ? QString() : translated(text);
}

QString number(double value)
{
    // Every number in a message goes through calc::plainNumber, so it reads the way the
    // calculation writes it.
    return QString::fromStdString(calc::plainNumber(value));
}

/// `text` with %1 the field's name, or `withoutField` when the error names no field.
QString aboutField(const calc::ErrorFacts &facts, const char *text, const char *withoutField)
{
    // With a field, arg replaces %1, the lowest placeholder, and leaves any %2 for the caller.
    // Field::None takes the field-less wording, which has no %1.
    const QString name = fieldName(facts.field);
    return name.isEmpty() ? translated(withoutField) : translated(text).arg(name);
}

/// The wording of `facts` (without the record it is about); empty for `Cause::Unspecified`.
QString causeText(const calc::ErrorFacts &facts)
{
    using calc::Cause;
    // Shortens the many translated calls below.
    const auto text = [](const char *source) { return translated(source); };
    // The facts' own text. Depending on the cause, it is the offending token, a system message, a
    // block name or a spectrum's name.
    const QString theirs = QString::fromStdString(facts.text);
    switch (facts.cause) {
    case Cause::Unspecified:
        // Empty tells calcDetail to fall back to the error's detail string.
        return {};
    case Cause::IsFolder:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "ファイルではなくフォルダーです"));
    case Cause::CannotOpen:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "開けません"));
    case Cause::CannotRead:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "読み込めません"));
    case Cause::TooLarge:
        // The count is the size limit in MiB.
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "大きすぎます（%1 MiB を超えています）"))
            .arg(facts.count);
    case Cause::CannotWrite: {
        // The count carries an errno value. The facts' text is tried when errnoReason gives
        // nothing, and with neither, the wording drops its colon part.
        QString why = errnoReason(static_cast<int>(facts.count));
        if (why.isEmpty()) {
            why = systemReason(theirs);
        }
        return why.isEmpty()
                   ? text(QT_TRANSLATE_NOOP("widgets::Reasons", "書き込めません"))
                   : text(QT_TRANSLATE_NOOP("widgets::Reasons", "書き込めません: %1")).arg(why);
    }
    case Cause::NotAFileName:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "ファイル名ではありません"));
    case Cause::FileEnds:
        // FileEnds, EmptyField, InputNotFinite and NegativeThickness name the field when there is
        // one and take the general wording otherwise.
        return aboutField(
            facts,
            QT_TRANSLATE_NOOP("widgets::Reasons", "%1があるはずの所でファイルが終わっています"),
            QT_TRANSLATE_NOOP("widgets::Reasons", "ファイルが途中で終わっています"));
    case Cause::EmptyField:
        return aboutField(facts, QT_TRANSLATE_NOOP("widgets::Reasons", "%1の欄が空です"),
                          QT_TRANSLATE_NOOP("widgets::Reasons", "空の欄があります"));
    case Cause::NotANumber:
        // %2 is filled by literal replacement after the field name, so one call serves both
        // wordings. For example, Field::Density with text "abc" gives the density wording with abc
        // quoted.
        return aboutField(facts,
                          QT_TRANSLATE_NOOP("widgets::Reasons", "%1が「%2」で、数値ではありません"),
                          QT_TRANSLATE_NOOP("widgets::Reasons", "「%2」は数値ではありません"))
            .replace(QLatin1String("%2"), theirs);
    case Cause::NotFinite:
        return aboutField(
                   facts,
                   QT_TRANSLATE_NOOP("widgets::Reasons", "%1が「%2」で、有限の数値ではありません"),
                   QT_TRANSLATE_NOOP("widgets::Reasons", "「%2」は有限の数値ではありません"))
            .replace(QLatin1String("%2"), theirs);
    case Cause::Negative:
        // Here %2 is the offending value itself, formatted by number.
        return aboutField(facts, QT_TRANSLATE_NOOP("widgets::Reasons", "%1が負の値 %2 です"),
                          QT_TRANSLATE_NOOP("widgets::Reasons", "負の値 %2 があります"))
            .replace(QLatin1String("%2"), number(facts.value));
    case Cause::NotPositive:
        return aboutField(facts,
                          QT_TRANSLATE_NOOP("widgets::Reasons", "%1が %2 で、正の値ではありません"),
                          QT_TRANSLATE_NOOP("widgets::Reasons", "%2 は正の値ではありません"))
            .replace(QLatin1String("%2"), number(facts.value));
    // The value is the record count found and count is the upper bound. With value 0 and count 5,
    // the message asks for an integer from 1 to 5.
    case Cause::RecordCountRange:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "レコード数が %1 です。1 から %2 までの整数にして下さい"))
            .arg(number(facts.value))
            .arg(facts.count);
    case Cause::EnergiesDecrease:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "エネルギーが %1 MeV の後に %2 MeV と減っています"))
            .arg(number(facts.previous), number(facts.value));
    case Cause::NegativePartial:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "部分係数に負の値があります"));
    case Cause::SumNotPositive:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "係数の和が正の値ではありません"));
    case Cause::FirstEnergyHigh:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "最初のエネルギーが %1 MeV です。"
                                                          "0.001 MeV（1 keV）以下にして下さい"))
            .arg(number(facts.value));
    case Cause::LastEnergyLow:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "最後のエネルギーが %1 MeV です。"
                                      "0.15 MeV（150 keV）より大きくして下さい"))
            .arg(number(facts.value));
    case Cause::TooManyChannels:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "チャンネルが %1 を超えています"))
            .arg(facts.count);
    case Cause::TooManyLines:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "値の行が %1 行を超えています"))
            .arg(facts.count);
    case Cause::NotMca:
        return text(
            QT_TRANSLATE_NOOP("widgets::Reasons", "最初の行が <<PMCA SPECTRUM>> ではありません"));
    case Cause::CalibrationPoint:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "校正点の行にはチャンネルとエネルギーの 2 つの値が必要です"));
    case Cause::NoBlock:
        // Their text is the name of the missing block.
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "%1 ブロックがありません")).arg(theirs);
    case Cause::NoEnd:
        return text(
            QT_TRANSLATE_NOOP("widgets::Reasons", "<<END>> の前でファイルが終わっています"));
    case Cause::SecondDataBlock:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "$DATA: ブロックが 2 つあります"));
    case Cause::TimesExpected:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "ライブタイムとリアルタイム（秒）の 2 つの値が必要です"));
    case Cause::ChannelsExpected:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "最初と最後のチャンネル番号の 2 つの値が必要です"));
    case Cause::ChannelRange:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "チャンネル番号は 0 以上の整数で、最後を最初以上、"
                                      "%1 チャンネル以内にして下さい"))
            .arg(facts.count);
    case Cause::TooManyCounts:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "カウントがチャンネル %1 ～ %2 の数より多くあります"))
            .arg(number(facts.value), number(facts.previous));
    case Cause::OffsetGain:
        return text(
            QT_TRANSLATE_NOOP("widgets::Reasons", "校正のオフセットとゲインの 2 つの値が必要です"));
    case Cause::CoefficientRange:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "係数の数が %1 です。1 から 10 までの整数にして下さい"))
            .arg(number(facts.value));
    case Cause::CoefficientsFirst:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "係数の数より前に係数があります"));
    case Cause::TooFewCoefficients:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "校正係数が %1 個必要です"))
            .arg(facts.count);
    case Cause::CountMismatch:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "$DATA: のチャンネル数は %1 ですが、カウントは %2 個です"))
            .arg(number(facts.value), number(facts.previous));
    case Cause::NotPhotons:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "「%1」のスペクトルは光子スペクトルではありません。"
                                      "光子フルエンスで書いて下さい"))
            .arg(theirs);
    case Cause::TwoColumns:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "エネルギーと値の 2 列が必要です"));
    case Cause::OneColumn:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "カウントの 1 列だけにして下さい"));
    case Cause::EnergiesNotRising:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "エネルギー %1 が前の行のエネルギー以下です"))
            .arg(theirs);
    case Cause::NoValues:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "値がありません"));
    case Cause::OneEnergy:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "エネルギーが 1 つではビンの幅が決まりません"
                                      "（値の行が 2 行以上必要です）"));
    case Cause::SizesDiffer:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "エネルギーとカウントの数が違います"));
    case Cause::BinsNotRising:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "エネルギーが有限の値ではないか、ビンの幅をあけて"
                                      "増えていません"));
    case Cause::BadCount:
        return text(
            QT_TRANSLATE_NOOP("widgets::Reasons", "カウントは負でない有限の数値にして下さい"));
    case Cause::TotalTooLarge:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "カウントの合計が大きすぎます"));
    case Cause::EmptySpectrum:
        return text(
            QT_TRANSLATE_NOOP("widgets::Reasons", "すべてのカウントが 0 の空のスペクトルです"));
    case Cause::NoChannels:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "チャンネルがありません"));
    case Cause::CalibrationPoints:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "エネルギー校正には 2 つ以上のチャンネルの点が必要です"));
    case Cause::NoCalibration:
        return text(
            QT_TRANSLATE_NOOP("widgets::Reasons", "エネルギー校正もエネルギーの列もありません"));
    case Cause::CalibrationNotFinite:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "エネルギー校正から有限でないエネルギーが出ます"));
    case Cause::InputNotFinite:
        return aboutField(
            facts, QT_TRANSLATE_NOOP("widgets::Reasons", "%1が有限の数値ではありません"),
            QT_TRANSLATE_NOOP("widgets::Reasons", "有限の数値ではない入力があります"));
    case Cause::VoltageRange:
        // The 30 to 150 kV limits live only in this wording; the check that raises VoltageRange is
        // elsewhere.
        return text(
            QT_TRANSLATE_NOOP("widgets::Reasons", "管電圧は 30 kV から 150 kV までにして下さい"));
    case Cause::TooManyFilters:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons", "任意材質フィルタは 3 種類までです"));
    case Cause::NegativeThickness:
        return aboutField(facts, QT_TRANSLATE_NOOP("widgets::Reasons", "%1が負の値です"),
                          QT_TRANSLATE_NOOP("widgets::Reasons", "厚さが負の値です"));
    case Cause::CalibrationNotRising:
        return text(QT_TRANSLATE_NOOP("widgets::Reasons",
                                      "エネルギー校正のエネルギーがチャンネルとともに増えません"));
    }
    // Reached only by a Cause value outside the cases above, and treated like Unspecified.
    return {};
}

} // namespace

QString calcDetail(const calc::CalcError &error)
{
    const calc::ErrorFacts &facts = error.facts();
    const QString text = causeText(facts);
    if (text.isEmpty()) {
        // This calls the overload that takes the error's detail string, not this function again.
        return calcDetail(QString::fromStdString(error.detail()));
    }
    // A record of 0, as fileText's refusals carry, adds no record prefix. Record 3 puts the record
    // number before the wording.
    return facts.record > 0 ? translated(QT_TRANSLATE_NOOP("widgets::Reasons", "レコード %1: %2"))
                                  .arg(facts.record)
                                  .arg(text)
                            : text;
}

} // namespace widgets
