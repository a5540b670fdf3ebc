<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>dialogs::DataExportDialog</name>
    <message>
        <source> スペクトルデータ保存</source>
        <translation> Save spectrum data</translation>
    </message>
    <message>
        <source>最後に計算した光子数スペクトルデータをファイルに保存します</source>
        <translation>Saves the last calculated spectrum to a file</translation>
    </message>
    <message>
        <source>光子エネルギー間隔 =</source>
        <translation>Channel width =</translation>
    </message>
    <message>
        <source>保存形式を選択して下さい</source>
        <translation>Choose the file format</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>ファイルに保存される内容・形式</source>
        <translation>Contents and format of the file</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>保存ファイル名（拡張子なしで入力）</source>
        <translation>File name (without extension)</translation>
    </message>
    <message>
        <source>数値表示形式</source>
        <translation>Number format</translation>
    </message>
    <message>
        <source>相対フルエンス (光子数) </source>
        <translation>Relative fluence (photons) </translation>
    </message>
    <message>
        <source>最大値を 1 として正規化</source>
        <translation>Normalised to a maximum of 1</translation>
    </message>
    <message>
        <source>全光子数を 1 として正規化</source>
        <translation>Normalised to a total of 1</translation>
    </message>
    <message>
        <source>光子エネルギー単位</source>
        <translation>Photon energy unit</translation>
    </message>
    <message>
        <source>光子エネルギー</source>
        <translation>Photon energy</translation>
    </message>
    <message>
        <source>実数表示</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>指数表示</source>
        <translation>Scientific</translation>
    </message>
    <message>
        <source>相対フルエンス</source>
        <translation>Relative fluence</translation>
    </message>
    <message>
        <source>データ区切り</source>
        <translation>Separator</translation>
    </message>
    <message>
        <source>カンマ区切り (拡張子 csv)</source>
        <translation>Comma (extension csv)</translation>
    </message>
    <message>
        <source>スペース区切り (拡張子 dat)</source>
        <translation>Space (extension dat)</translation>
    </message>
    <message>
        <source>保存フォルダを指定して下さい</source>
        <translation>Choose the folder</translation>
    </message>
    <message>
        <source>既存ファイル (.csv  and  .dat)</source>
        <translation>Existing files (.csv and .dat)</translation>
    </message>
    <message>
        <source>ファイル名を入力して下さい</source>
        <translation>Please enter a file name</translation>
    </message>
    <message>
        <source>データを %1 に保存しました</source>
        <translation>The data were saved to %1</translation>
    </message>
</context>
<context>
    <name>dialogs::ErrorText</name>
    <message>
        <source>%1 行目: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>材質ファイル「%1」を読み込めません。</source>
        <translation>The material file &quot;%1&quot; cannot be read.</translation>
    </message>
    <message>
        <source>材質ファイル「%1」は正しい材質ファイルではありません。</source>
        <translation>The file &quot;%1&quot; is not a valid material file.</translation>
    </message>
    <message>
        <source>
（%1）</source>
        <translation>
(%1)</translation>
    </message>
    <message>
        <source>スペクトル計算結果ファイル「%1」を読み込めません。
スペクトルを計算してから「表示」を押して下さい。</source>
        <translation>The spectrum result file &quot;%1&quot; cannot be read.
Draw a spectrum, then press &quot;Show&quot;.</translation>
    </message>
    <message>
        <source>スペクトル計算結果ファイル「%1」のデータが不足しているか、形式が正しくありません。
光子エネルギー間隔を変えた場合は、スペクトルを計算し直して下さい。</source>
        <translation>The spectrum result file &quot;%1&quot; is short or not in the expected format.
If you changed the channel width, draw the spectrum again.</translation>
    </message>
    <message>
        <source>%1 に保存できませんでした。
（%2）</source>
        <translation>Could not save to %1.
(%2)</translation>
    </message>
    <message>
        <source>ファイル名に「/」は使えません</source>
        <translation>a file name cannot contain &quot;/&quot;</translation>
    </message>
    <message>
        <source>スペクトル計算結果ファイル「%1」は、このウィンドウで最後に描画したスペクトルのものではありません（他の計算で置き換えられました）。
スペクトルを描画し直してから「表示」を押して下さい。</source>
        <translation>The spectrum result file &quot;%1&quot; does not belong to the spectrum drawn last in this window (another calculation replaced it).
Draw the spectrum again, then press &quot;Show&quot;.</translation>
    </message>
    <message>
        <source>「%1」はこのプログラムが使うファイルなので、上書きできません。
別のファイル名を入力して下さい。</source>
        <translation>&quot;%1&quot; is one of this program&apos;s own files and cannot be replaced.
Please enter another file name.</translation>
    </message>
    <message>
        <source>%1 は既に存在します。
上書きしますか？</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>メインウィンドウにスペクトルが描画されていません。
スペクトルを描画してから保存して下さい。</source>
        <translation>No spectrum is drawn in the main window.
Draw a spectrum, then save.</translation>
    </message>
</context>
<context>
    <name>dialogs::ImageExportDialog</name>
    <message>
        <source> スペクトル画像保存</source>
        <translation> Save spectrum image</translation>
    </message>
    <message>
        <source>表示されているスペクトルの画像を</source>
        <translation>Saves the image of the spectra shown</translation>
    </message>
    <message>
        <source>ビットマップ形式で保存します</source>
        <translation>as a bitmap (BMP) file</translation>
    </message>
    <message>
        <source>ファイル名（拡張子なしで入力）</source>
        <translation>File name (without extension)</translation>
    </message>
    <message>
        <source>グラフをBMP画像として保存しました。</source>
        <translation>The graph was saved as a BMP image.</translation>
    </message>
</context>
<context>
    <name>dialogs::MaterialFilterDialog</name>
    <message>
        <source>任意フィルター設定</source>
        <translation>Material filter</translation>
    </message>
    <message>
        <source>フィルターを選択</source>
        <translation>Choose a filter</translation>
    </message>
    <message>
        <source>材質</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>厚さ</source>
        <translation>Thick.</translation>
    </message>
    <message>
        <source>フィルター材質が未選択です。</source>
        <translation>No filter material has been chosen.</translation>
    </message>
    <message>
        <source>フィルターの厚さを入力して下さい。</source>
        <translation>Please enter the filter thickness.</translation>
    </message>
    <message>
        <source>
フィルターは追加されていません。</source>
        <translation>
No filter was added.</translation>
    </message>
    <message>
        <source>フィルターの厚さが負の値です。0 以上の値を入力して下さい。</source>
        <translation>The filter thickness is negative. Please enter 0 or more.</translation>
    </message>
</context>
<context>
    <name>ui::CalcErrorText</name>
    <message>
        <source>
グラフは描画前のままです。</source>
        <translation>
The graph is as it was before.</translation>
    </message>
    <message>
        <source>（%1 行目: %2）</source>
        <translation>(line %1: %2)</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation>(%1)</translation>
    </message>
    <message>
        <source>減弱係数テーブル %1 が見つかりません。
作業フォルダー %2 に置いてから、もう一度描画して下さい。</source>
        <translation>The attenuation table %1 was not found.
Put it in the working folder %2 and draw again.</translation>
    </message>
    <message>
        <source>減弱係数テーブル %1 の形式が正しくありません。
%2</source>
        <translation>The attenuation table %1 is not in the expected format.
%2</translation>
    </message>
    <message>
        <source>ターゲット角度が不正です。
0 度より大きく 90 度より小さい角度を入力して下さい。</source>
        <translation>The target angle is not valid.
Please enter an angle greater than 0 and less than 90 degrees.</translation>
    </message>
    <message>
        <source>入力値が不正です。
管電圧、ターゲット角度、フィルタの厚さを確かめて下さい。
%1</source>
        <translation>An input is not valid.
Please check the tube voltage, the target angle and the filter thicknesses.
%1</translation>
    </message>
    <message>
        <source>フィルターでスペクトルがすべて吸収されました。
フィルタの厚さを減らして下さい。</source>
        <translation>The filters absorb the whole spectrum.
Please make the filters thinner.</translation>
    </message>
    <message>
        <source>スペクトルの値が大きすぎて計算できません。
フィルタの厚さ（負の値など）を確かめて下さい。</source>
        <translation>The spectrum values are too large to compute.
Please check the filter thicknesses (negative values, for example).</translation>
    </message>
    <message>
        <source>スペクトル計算結果ファイル %1 を書き込めません。
作業フォルダー %2 に書き込めるか確かめて下さい。
%3</source>
        <translation>The spectrum result file %1 cannot be written.
Please check that the working folder %2 can be written.
%3</translation>
    </message>
    <message>
        <source>スペクトルを計算できませんでした。
%1</source>
        <translation>The spectrum could not be calculated.
%1</translation>
    </message>
    <message>
        <source>スペクトルを計算できませんでした。
（%1）</source>
        <translation>The spectrum could not be calculated.
(%1)</translation>
    </message>
    <message>
        <source>測定スペクトル %1 を読み込めません。
%2</source>
        <translation>The measured spectrum %1 cannot be read.
%2</translation>
    </message>
</context>
<context>
    <name>ui::CurveListWindow</name>
    <message>
        <source>第1半価層 (mmAl)</source>
        <translation>HVL1 (mm Al)</translation>
    </message>
    <message>
        <source>第2半価層 (mmAl)</source>
        <translation>HVL2 (mm Al)</translation>
    </message>
    <message>
        <source>均等度</source>
        <translation>Homogeneity</translation>
    </message>
    <message>
        <source>平均エネルギー (keV)</source>
        <translation>Mean energy (keV)</translation>
    </message>
    <message>
        <source>実効エネルギー (keV)</source>
        <translation>Effective energy (keV)</translation>
    </message>
    <message>
        <source>曲線一覧</source>
        <translation>Curve list</translation>
    </message>
    <message>
        <source>条件</source>
        <translation>Conditions</translation>
    </message>
    <message>
        <source>タブ区切りでコピー</source>
        <translation>Copy as tab-separated text</translation>
    </message>
</context>
<context>
    <name>ui::GraphExport</name>
    <message>
        <source>診断Ｘ線スペクトル (Tucker の式)</source>
        <translation>Diagnostic X-ray spectrum (Tucker&apos;s formula)</translation>
    </message>
</context>
<context>
    <name>ui::GraphMenu</name>
    <message>
        <source>画像をコピー</source>
        <translation>Copy image</translation>
    </message>
    <message>
        <source>PNG で保存…</source>
        <translation>Save as PNG…</translation>
    </message>
    <message>
        <source>SVG で保存…</source>
        <translation>Save as SVG…</translation>
    </message>
    <message>
        <source>曲線一覧…</source>
        <translation>Curve list…</translation>
    </message>
    <message>
        <source>測定スペクトルを重ねる…</source>
        <translation>Overlay measured spectrum…</translation>
    </message>
</context>
<context>
    <name>ui::MainWindow</name>
    <message>
        <source>相対照射線量</source>
        <translation>Rel. exposure</translation>
    </message>
    <message>
        <source>相対エネルギー</source>
        <translation>Rel. energy</translation>
    </message>
    <message>
        <source>相対フルエンス</source>
        <translation>Rel. fluence</translation>
    </message>
    <message>
        <source>SVG 画像 (*.svg)</source>
        <translation>SVG image (*.svg)</translation>
    </message>
    <message>
        <source>PNG 画像 (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>グラフを保存</source>
        <translation>Save graph</translation>
    </message>
    <message>
        <source>グラフを %1 に保存しました。</source>
        <translation>The graph was saved to %1.</translation>
    </message>
    <message>
        <source>光子エネルギー</source>
        <translation>Photon energy</translation>
    </message>
    <message>
        <source> ウゥー！ </source>
        <translation> Grrr! </translation>
    </message>
    <message>
        <source>スペクトル表示</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>グラフの縦軸</source>
        <translation>Vertical axis</translation>
    </message>
    <message>
        <source>フルエンス</source>
        <translation>Fluence</translation>
    </message>
    <message>
        <source>光子束スペクトル</source>
        <translation>Photon fluence spectrum</translation>
    </message>
    <message>
        <source>照射線量</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <source>照射線量スペクトル</source>
        <translation>Exposure spectrum</translation>
    </message>
    <message>
        <source>エネルギーフルエンス</source>
        <translation>Energy fluence</translation>
    </message>
    <message>
        <source>エネルギー束スペクトル</source>
        <translation>Energy fluence spectrum</translation>
    </message>
    <message>
        <source>描画色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>マゼンタ</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>シアン</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>青</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>黒</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>エネルギー間隔</source>
        <translation>Channel width</translation>
    </message>
    <message>
        <source>照 射 条 件</source>
        <translation>Conditions</translation>
    </message>
    <message>
        <source>整流方式</source>
        <translation>Waveform</translation>
    </message>
    <message>
        <source>定電圧</source>
        <translation>Constant potential</translation>
    </message>
    <message>
        <source>三相12ピーク</source>
        <translation>3-phase 12-pulse</translation>
    </message>
    <message>
        <source>単相全波</source>
        <translation>1-phase full-wave</translation>
    </message>
    <message>
        <source>Ｘ線管電圧</source>
        <translation>Tube voltage</translation>
    </message>
    <message>
        <source>ターゲット角度</source>
        <translation>Target angle</translation>
    </message>
    <message>
        <source>固有ろ過（Al 当量）</source>
        <translation>Inherent (Al eq.)</translation>
    </message>
    <message>
        <source>アルミ付加フィルタ</source>
        <translation>Added Al filter</translation>
    </message>
    <message>
        <source>銅付加フィルタ</source>
        <translation>Added Cu filter</translation>
    </message>
    <message>
        <source>任意材質フィルタ</source>
        <translation>Material filters</translation>
    </message>
    <message>
        <source>（最大３種類）</source>
        <translation>(up to three)</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>解除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>基準スペクトルに設定</source>
        <translation>Set as reference</translation>
    </message>
    <message>
        <source>スペクトル描画</source>
        <translation>Draw spectrum</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>スペクトルデータ保存</source>
        <translation>Save data</translation>
    </message>
    <message>
        <source>グラフ画像保存</source>
        <translation>Save image</translation>
    </message>
    <message>
        <source>固有ろ過の厚さが負の値です。0 以上の値を入力して下さい。</source>
        <translation>The inherent filtration is negative. Please enter 0 or more.</translation>
    </message>
    <message>
        <source>アルミ付加フィルタの厚さが負の値です。0 以上の値を入力して下さい。</source>
        <translation>The added Al filter thickness is negative. Please enter 0 or more.</translation>
    </message>
    <message>
        <source>銅付加フィルタの厚さが負の値です。0 以上の値を入力して下さい。</source>
        <translation>The added Cu filter thickness is negative. Please enter 0 or more.</translation>
    </message>
    <message>
        <source>測定スペクトルを開く</source>
        <translation>Open measured spectrum</translation>
    </message>
    <message>
        <source>スペクトル (*.mca *.MCA *.spe *.Spe *.SPE *.csv *.txt *.dat);;すべてのファイル (*)</source>
        <translation>Spectra (*.mca *.MCA *.spe *.Spe *.SPE *.csv *.txt *.dat);;All files (*)</translation>
    </message>
    <message>
        <source>測定スペクトル %1</source>
        <translation>measured spectrum %1</translation>
    </message>
</context>
<context>
    <name>ui::QualityStrip</name>
    <message>
        <source>&#x3000;</source>
        <comment>space between figures</comment>
        <translation>   </translation>
    </message>
    <message>
        <source>三相12ピーク</source>
        <translation>3-phase 12-pulse</translation>
    </message>
    <message>
        <source>単相全波</source>
        <translation>1-phase full-wave</translation>
    </message>
    <message>
        <source>定電圧</source>
        <translation>constant potential</translation>
    </message>
    <message>
        <source>%1 kV %2° %3 Al %4 mm</source>
        <translation>%1 kV %2° %3 Al %4 mm</translation>
    </message>
    <message>
        <source>第1半価層</source>
        <translation>HVL1</translation>
    </message>
    <message>
        <source>第2半価層</source>
        <translation>HVL2</translation>
    </message>
    <message>
        <source>均等度</source>
        <translation>Homogeneity</translation>
    </message>
    <message>
        <source>平均エネルギー</source>
        <translation>Mean energy</translation>
    </message>
    <message>
        <source>実効エネルギー</source>
        <translation>Effective energy</translation>
    </message>
    <message>
        <source>銅の第1半価層</source>
        <translation>HVL1 in Cu</translation>
    </message>
    <message>
        <source>空気カーマ平均エネルギー</source>
        <translation>Air-kerma mean energy</translation>
    </message>
</context>
<context>
    <name>ui::StartWindow</name>
    <message>
        <source>診断Ｘ線スペクトルの近似計算</source>
        <translation>Diagnostic X-ray Spectra</translation>
    </message>
    <message>
        <source>Tucker による近似式で計算</source>
        <translation>by Tucker&apos;s formula</translation>
    </message>
    <message>
        <source>光子エネルギー間隔：</source>
        <translation>Channel width:</translation>
    </message>
    <message>
        <source>から選択</source>
        <translation>(selectable)</translation>
    </message>
</context>
<context>
    <name>widgets::Reasons</name>
    <message>
        <source>アクセスが許可されていません</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>ファイルまたはフォルダーがありません</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>ディスクの空き容量がありません</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>ディスクの使用量の上限を超えました</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>読み取り専用のファイルシステムです</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>フォルダーです</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>フォルダーではありません</source>
        <translation>not a folder</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>入出力エラーです</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>操作が許可されていません</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>ファイルが既にあります</source>
        <translation>the file exists already</translation>
    </message>
    <message>
        <source>開けません</source>
        <translation>cannot be opened</translation>
    </message>
    <message>
        <source>読み込めません</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>ファイルではなくフォルダーです</source>
        <translation>is a folder, not a file</translation>
    </message>
    <message>
        <source>大きすぎます（64 MiB を超えています）</source>
        <translation>is too large (more than 64 MiB)</translation>
    </message>
    <message>
        <source>ファイル名ではありません</source>
        <translation>is not a file name</translation>
    </message>
    <message>
        <source>一時ファイルを置き換えられません</source>
        <translation>the temporary file cannot be renamed into place</translation>
    </message>
    <message>
        <source>書き込めません</source>
        <translation>cannot be written</translation>
    </message>
    <message>
        <source>書き込めません: %1</source>
        <translation>cannot be written: %1</translation>
    </message>
    <message>
        <source>既存のファイルに書き込めません</source>
        <translation>the existing file cannot be written</translation>
    </message>
    <message>
        <source>見出し行</source>
        <translation>the header line</translation>
    </message>
    <message>
        <source>表の行</source>
        <translation>a table row</translation>
    </message>
    <message>
        <source>行のエネルギー</source>
        <translation>the energy of a table row</translation>
    </message>
    <message>
        <source>タングステンの減弱係数</source>
        <translation>the tungsten attenuation coefficient</translation>
    </message>
    <message>
        <source>アルミニウムの減弱係数</source>
        <translation>the aluminium attenuation coefficient</translation>
    </message>
    <message>
        <source>銅の減弱係数</source>
        <translation>the copper attenuation coefficient</translation>
    </message>
    <message>
        <source>空気のエネルギー吸収係数</source>
        <translation>the air energy-absorption coefficient</translation>
    </message>
    <message>
        <source>表題の行</source>
        <translation>the title line</translation>
    </message>
    <message>
        <source>密度</source>
        <translation>the density</translation>
    </message>
    <message>
        <source>レコード数</source>
        <translation>the record count</translation>
    </message>
    <message>
        <source>エネルギー</source>
        <translation>an energy</translation>
    </message>
    <message>
        <source>干渉性散乱の係数</source>
        <translation>the coherent scattering coefficient</translation>
    </message>
    <message>
        <source>非干渉性散乱の係数</source>
        <translation>the incoherent scattering coefficient</translation>
    </message>
    <message>
        <source>光電吸収の係数</source>
        <translation>the photoelectric absorption coefficient</translation>
    </message>
    <message>
        <source>1 つ目の電子対生成の係数</source>
        <translation>the first pair-production coefficient</translation>
    </message>
    <message>
        <source>2 つ目の電子対生成の係数</source>
        <translation>the second pair-production coefficient</translation>
    </message>
    <message>
        <source>スペクトルの行のエネルギー</source>
        <translation>the energy of a spectrum line</translation>
    </message>
    <message>
        <source>スペクトルの行の値</source>
        <translation>the value of a spectrum line</translation>
    </message>
    <message>
        <source>ライブタイム</source>
        <translation>the live time</translation>
    </message>
    <message>
        <source>リアルタイム</source>
        <translation>the real time</translation>
    </message>
    <message>
        <source>校正点のチャンネル</source>
        <translation>the channel of a calibration point</translation>
    </message>
    <message>
        <source>校正点のエネルギー</source>
        <translation>the energy of a calibration point</translation>
    </message>
    <message>
        <source>最初のチャンネル</source>
        <translation>the first channel</translation>
    </message>
    <message>
        <source>最後のチャンネル</source>
        <translation>the last channel</translation>
    </message>
    <message>
        <source>校正係数</source>
        <translation>a calibration coefficient</translation>
    </message>
    <message>
        <source>係数の数</source>
        <translation>the number of coefficients</translation>
    </message>
    <message>
        <source>カウント</source>
        <translation>a count</translation>
    </message>
    <message>
        <source>大きすぎます（%1 MiB を超えています）</source>
        <translation>is too large (more than %1 MiB)</translation>
    </message>
    <message>
        <source>ファイルが途中で終わっています</source>
        <translation>the file ends too early</translation>
    </message>
    <message>
        <source>空の欄があります</source>
        <translation>an empty field</translation>
    </message>
    <message>
        <source>「%2」は数値ではありません</source>
        <translation>&quot;%2&quot; is not a number</translation>
    </message>
    <message>
        <source>「%2」は有限の数値ではありません</source>
        <translation>&quot;%2&quot; is not a finite number</translation>
    </message>
    <message>
        <source>負の値 %2 があります</source>
        <translation>a negative value, %2</translation>
    </message>
    <message>
        <source>%2 は正の値ではありません</source>
        <translation>%2 is not positive</translation>
    </message>
    <message>
        <source>レコード数が %1 です。1 から %2 までの整数にして下さい</source>
        <translation>the record count must be a whole number from 1 to %2, not %1</translation>
    </message>
    <message>
        <source>エネルギーが %1 MeV の後に %2 MeV と減っています</source>
        <translation>the energies must not decrease (%2 MeV after %1 MeV)</translation>
    </message>
    <message>
        <source>部分係数に負の値があります</source>
        <translation>a partial coefficient is negative</translation>
    </message>
    <message>
        <source>係数の和が正の値ではありません</source>
        <translation>the summed coefficient must be positive</translation>
    </message>
    <message>
        <source>最初のエネルギーが %1 MeV です。0.001 MeV（1 keV）以下にして下さい</source>
        <translation>the first energy must be at most 0.001 MeV (1 keV), not %1 MeV</translation>
    </message>
    <message>
        <source>最後のエネルギーが %1 MeV です。0.15 MeV（150 keV）より大きくして下さい</source>
        <translation>the last energy must be above 0.15 MeV (150 keV), not %1 MeV</translation>
    </message>
    <message>
        <source>チャンネルが %1 を超えています</source>
        <translation>more than %1 channels</translation>
    </message>
    <message>
        <source>値の行が %1 行を超えています</source>
        <translation>more than %1 lines of values</translation>
    </message>
    <message>
        <source>最初の行が &lt;&lt;PMCA SPECTRUM&gt;&gt; ではありません</source>
        <translation>the first line is not &lt;&lt;PMCA SPECTRUM&gt;&gt;</translation>
    </message>
    <message>
        <source>校正点の行にはチャンネルとエネルギーの 2 つの値が必要です</source>
        <translation>a calibration point needs a channel and an energy</translation>
    </message>
    <message>
        <source>%1 ブロックがありません</source>
        <translation>the file holds no %1 block</translation>
    </message>
    <message>
        <source>&lt;&lt;END&gt;&gt; の前でファイルが終わっています</source>
        <translation>the file ends before &lt;&lt;END&gt;&gt;</translation>
    </message>
    <message>
        <source>$DATA: ブロックが 2 つあります</source>
        <translation>a second $DATA: block</translation>
    </message>
    <message>
        <source>ライブタイムとリアルタイム（秒）の 2 つの値が必要です</source>
        <translation>expected the live time and the real time in seconds</translation>
    </message>
    <message>
        <source>最初と最後のチャンネル番号の 2 つの値が必要です</source>
        <translation>expected the first and the last channel</translation>
    </message>
    <message>
        <source>チャンネル番号は 0 以上の整数で、最後を最初以上、%1 チャンネル以内にして下さい</source>
        <translation>the channels must be whole numbers from 0, the last not below the first, at most %1 of them</translation>
    </message>
    <message>
        <source>カウントがチャンネル %1 ～ %2 の数より多くあります</source>
        <translation>more counts than the channels %1 to %2</translation>
    </message>
    <message>
        <source>校正のオフセットとゲインの 2 つの値が必要です</source>
        <translation>expected the offset and the gain of the calibration</translation>
    </message>
    <message>
        <source>係数の数が %1 です。1 から 10 までの整数にして下さい</source>
        <translation>the number of coefficients must be a whole number from 1 to 10, not %1</translation>
    </message>
    <message>
        <source>係数の数より前に係数があります</source>
        <translation>the coefficients come before their number</translation>
    </message>
    <message>
        <source>校正係数が %1 個必要です</source>
        <translation>expected %1 calibration coefficients</translation>
    </message>
    <message>
        <source>$DATA: のチャンネル数は %1 ですが、カウントは %2 個です</source>
        <translation>$DATA: names %1 channels but holds %2 counts</translation>
    </message>
    <message>
        <source>エネルギーと値の 2 列が必要です</source>
        <translation>expected an energy and a value</translation>
    </message>
    <message>
        <source>カウントの 1 列だけにして下さい</source>
        <translation>expected one count</translation>
    </message>
    <message>
        <source>エネルギー %1 が前の行のエネルギー以下です</source>
        <translation>the energies must rise (%1 after a higher or equal one)</translation>
    </message>
    <message>
        <source>値がありません</source>
        <translation>the file holds no values</translation>
    </message>
    <message>
        <source>エネルギーが 1 つではビンの幅が決まりません（値の行が 2 行以上必要です）</source>
        <translation>one energy gives no bin width: at least two lines of values are needed</translation>
    </message>
    <message>
        <source>エネルギーとカウントの数が違います</source>
        <translation>the energies and the counts differ in number</translation>
    </message>
    <message>
        <source>エネルギーが有限の値ではないか、ビンの幅をあけて増えていません</source>
        <translation>the energies must be finite and rise, with room for a bin between neighbours</translation>
    </message>
    <message>
        <source>カウントは負でない有限の数値にして下さい</source>
        <translation>a count must be a finite number, not negative</translation>
    </message>
    <message>
        <source>カウントの合計が大きすぎます</source>
        <translation>the counts add up to more than can be held</translation>
    </message>
    <message>
        <source>すべてのカウントが 0 の空のスペクトルです</source>
        <translation>an empty spectrum: every count is 0</translation>
    </message>
    <message>
        <source>チャンネルがありません</source>
        <translation>the file holds no channels</translation>
    </message>
    <message>
        <source>エネルギー校正には 2 つ以上のチャンネルの点が必要です</source>
        <translation>the energy calibration needs points at two channels at least</translation>
    </message>
    <message>
        <source>エネルギー校正もエネルギーの列もありません</source>
        <translation>no energy calibration and no energy column</translation>
    </message>
    <message>
        <source>エネルギー校正から有限でないエネルギーが出ます</source>
        <translation>the energy calibration gives an energy that is not finite</translation>
    </message>
    <message>
        <source>エネルギー校正のエネルギーがチャンネルとともに増えません</source>
        <translation>the energy calibration gives energies that do not rise with the channel</translation>
    </message>
    <message>
        <source>レコード %1: %2</source>
        <translation>record %1: %2</translation>
    </message>
    <message>
        <source>レコードのエネルギー</source>
        <translation>the energy of a record</translation>
    </message>
    <message>
        <source>%1があるはずの所でファイルが終わっています</source>
        <translation>the file ends where %1 was expected</translation>
    </message>
    <message>
        <source>%1の欄が空です</source>
        <translation>empty field where %1 was expected</translation>
    </message>
    <message>
        <source>%1が「%2」で、数値ではありません</source>
        <translation>&quot;%2&quot; is not a number where %1 was expected</translation>
    </message>
    <message>
        <source>%1が「%2」で、有限の数値ではありません</source>
        <translation>%1 must be a finite number, not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1が負の値 %2 です</source>
        <translation>%1 must not be negative, not %2</translation>
    </message>
    <message>
        <source>%1が %2 で、正の値ではありません</source>
        <translation>%1 must be positive, not %2</translation>
    </message>
    <message>
        <source>管電圧</source>
        <translation>the tube voltage</translation>
    </message>
    <message>
        <source>ターゲット角度</source>
        <translation>the target angle</translation>
    </message>
    <message>
        <source>固有ろ過</source>
        <translation>the inherent filtration</translation>
    </message>
    <message>
        <source>アルミ付加フィルタ</source>
        <translation>the added Al filter</translation>
    </message>
    <message>
        <source>銅付加フィルタ</source>
        <translation>the added Cu filter</translation>
    </message>
    <message>
        <source>任意材質フィルタの厚さ</source>
        <translation>a material filter thickness</translation>
    </message>
    <message>
        <source>任意材質フィルタ</source>
        <translation>the material filters</translation>
    </message>
    <message>
        <source>%1が有限の数値ではありません</source>
        <translation>%1 is not a finite number</translation>
    </message>
    <message>
        <source>有限の数値ではない入力があります</source>
        <translation>an input is not a finite number</translation>
    </message>
    <message>
        <source>管電圧は 30 kV から 150 kV までにして下さい</source>
        <translation>the tube voltage must be from 30 to 150 kV</translation>
    </message>
    <message>
        <source>任意材質フィルタは 3 種類までです</source>
        <translation>at most three material filters can be set</translation>
    </message>
    <message>
        <source>%1が負の値です</source>
        <translation>%1 must be 0 mm or more</translation>
    </message>
    <message>
        <source>厚さが負の値です</source>
        <translation>a thickness must be 0 mm or more</translation>
    </message>
    <message>
        <source>「%1」のスペクトルは光子スペクトルではありません。光子フルエンスで書いて下さい</source>
        <translation>a spectrum of &quot;%1&quot; is not a photon spectrum; write it as photon fluence</translation>
    </message>
</context>
</TS>
