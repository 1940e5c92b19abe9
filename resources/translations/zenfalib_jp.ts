<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>自動カラー補正のオプション</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>アルゴリズム</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>モノクロコントラストを強調</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>チャンネルごとのコントラストを強調</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>ターゲットカラー &amp;&amp; クリップ</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>シャドウのクリップ</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>ハイライトのクリップ</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>デフォルトとして保存</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>デフォルトに戻す</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>着色</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>コントラスト</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>スプラインモード</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>ペンモード</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかに</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>オプション...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>マスター</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>レッド系</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>イエロー系</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>グリーン系</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>シアン系</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>ブルー系</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>マゼンタ系</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>明度</translation>
    </message>
</context>
<context>
    <name>Adj_LUT3D_UIClass</name>
    <message>
        <source>LUTs</source>
        <translation>LUT</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>LUT を書き出し</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>LUT を読み込み</translation>
    </message>
    <message>
        <source>Delete LUT</source>
        <translation>LUT を削除</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>作成</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
</context>
<context>
    <name>Adj_LUTedit_UIClass</name>
    <message>
        <source>Minimum</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>Very Low</source>
        <translation>非常に低い</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>中</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>LUT Editor</source>
        <translation>LUT エディター</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>ファイル名：</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>1D Curves</source>
        <translation>1D カーブ</translation>
    </message>
    <message>
        <source>3D Cube</source>
        <translation>3D キューブ</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>品質</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D：</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>カーブテーブルのサイズ</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D：</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>キューブの次元</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>すべてのチャンネル</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>To null</source>
        <translation>ゼロに戻す</translation>
    </message>
    <message>
        <source>Reset to null data</source>
        <translation>データをゼロに戻す</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>復元</translation>
    </message>
    <message>
        <source>Restore of source data</source>
        <translation>元のデータを復元</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>色空間</translation>
    </message>
    <message>
        <source>Sectors</source>
        <translation>セクター</translation>
    </message>
    <message>
        <source>Circles</source>
        <translation>円</translation>
    </message>
    <message>
        <source>Reset to null data (on current tab)</source>
        <translation>データをゼロに戻す（現在のタブ）</translation>
    </message>
    <message>
        <source>Restore of source data (on current tab)</source>
        <translation>元のデータを復元（現在のタブ）</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>コメント</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>著作権</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>作成者</translation>
    </message>
    <message>
        <source>Save to file</source>
        <translation>ファイルに保存</translation>
    </message>
    <message>
        <source>Save to specified file</source>
        <translation>指定したファイルに保存</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save to user preset and exit</source>
        <translation>ユーザープリセットに保存して終了</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Creating</source>
        <translation>作成</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>プリセット名が指定されていません</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>プリセットを上書きしますか？</translation>
    </message>
    <message>
        <source>Error during saving of LUT file</source>
        <translation>LUT ファイルの保存中にエラーが発生しました</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Input levels</source>
        <translation>入力レベル</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>出力レベル</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>オプション...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>階調数</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>スムージング</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>しきい値</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>自然な彩度</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
</context>
<context>
    <name>Adjustment_LUT3D</name>
    <message>
        <source>3D LUTs</source>
        <translation>3D LUT</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>レベル補正</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>トーンカーブ</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>明るさ・コントラスト</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>自然な彩度・彩度</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>色相・彩度</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>カラーバランス</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>階調の反転</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>2 階調化</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>ポスタリゼーション</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>白黒</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>レンズフィルター</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>グラデーションマップ（ベタ）</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>グラデーションマップ（ノイズ）</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>特定色域の選択</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>3D LUT</translation>
    </message>
</context>
<context>
    <name>Alert</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>新規選択</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>選択範囲に追加</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>選択範囲から削除</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>選択範囲との共通範囲</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>新規選択：図形が現在の選択範囲に置き換わります。選択した領域をドラッグすると選択範囲を移動できます。</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>選択範囲に追加：図形を現在の選択範囲に加えます（Shift キーを押したまま）。</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>選択範囲から削除：図形を現在の選択範囲から取り除きます（Alt キーを押したまま）。</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>選択範囲との共通範囲：図形の内側にある選択範囲だけが残ります（Shift キーと Alt キーを押したまま）。</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>強さ：ブラシが通過した色をどこまで引き延ばすか。</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>強さ：1 回のストロークで元の画像をどれだけ描き戻すか。</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>強さ、%</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>ぼかし：新しい選択範囲の境界をこのピクセル数だけぼかします。</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>アンチエイリアス</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>アンチエイリアス：新しい選択範囲の境界を滑らかにします。</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>中心から</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>中心から：押した位置を中心に図形が広がります。</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>スタイル</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>スタイル：図形を自由に、縦横比を固定して、またはサイズを固定して描きます。</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>標準</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>縦横比を固定</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>サイズを固定</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>幅</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>固定した縦横比の幅、または固定サイズの幅（ピクセル）。</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>固定した縦横比の高さ、または固定サイズの高さ（ピクセル）。</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>空のレイヤーデータは使用できません</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Shadows</source>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>中間調</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>輝度を保持</translation>
    </message>
    <message>
        <source>Cyan Red</source>
        <translation>シアン レッド</translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation>グリーン マゼンタ</translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation>マゼンタ グリーン</translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation>ブルー イエロー</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>イエロー ブルー</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;カラー成分&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択したカラーの成分を変更します。スライダーを動かすか、フィールドに数値を入力します。使用できるカラーモデルはグレースケール、RGB、CMYK、Lab です。右クリックでカラーモデルを選択します。</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>カラーを選択</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>カラーオーバーレイ</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;現在のカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の (基本) カラーは &lt;b&gt;カラーを選択&lt;/b&gt; ダイアログボックスのほか、&lt;b&gt;カラー&lt;/b&gt;、&lt;b&gt;スウォッチ&lt;/b&gt;、&lt;b&gt;カラーホイール&lt;/b&gt; パネルで設定できます。&lt;br&gt;&lt;b&gt;スポイト&lt;/b&gt; ツールでカラーを拾うこともできます。</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>カラーの境界線</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかに</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>境界</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、[カラーを選択] ダイアログボックスが開きます。</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>ブレンド条件</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>このレイヤー</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>下になっているレイヤー</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>通過</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;通過&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードはレイヤーグループに対して選択できます。描画モードの一覧で&lt;b&gt;通過&lt;/b&gt;を選ぶと、グループ内のレイヤーはグループ化されていないかのように、互いに、また下のレイヤーと通常どおり作用します。</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;通常&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;アクティブなレイヤーと下のレイヤーの間で作用は起こらず、上のレイヤーのピクセルがすべてそのまま表示されます。このモードでは不透明度を調整することでのみ合成できます。</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>ディザ合成</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ディザ合成&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;不透明度が 100% 未満のときに働きます。不透明度を下げると上のレイヤーのピクセルがランダムに隠れ、その場所に下のレイヤーのピクセルが表示されます。</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>比較(暗)</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;比較(暗)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは上のレイヤーが下のレイヤーより暗く見えます。上のレイヤーの暗いピクセルはそのまま残り、白は透明になります。</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>乗算</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;乗算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーが下のレイヤーを暗くします。カラーはより濃くなるように組み合わされ、画像は暗くなります。白は透明になります。</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>焼き込みカラー</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;焼き込みカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、下のレイヤーの暗いピクセルを上のレイヤーのカラーと合成してコントラストを強めます。レイヤーの白いピクセルは透明になります。シャドウは乗算よりも強くなります。</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>焼き込み(リニア)</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;焼き込み(リニア)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;焼き込みカラー&lt;/b&gt;と同様に働きますが、効果はより穏やかです。</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>カラー比較(暗)</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;カラー比較(暗)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上と下のレイヤーのピクセルを比較し、暗い方を表示します。</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>比較(明)</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;比較(明)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは上のレイヤーの明るい領域が下のレイヤーの暗い領域に置き換わります。上のレイヤーの明るいピクセルはそのまま残り、黒いピクセルは透明になります。</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>スクリーン</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;スクリーン&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーがその明るさに応じて下のレイヤーを明るくします。上のレイヤーの黒は透明になります。</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>覆い焼きカラー</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;覆い焼きカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、上のレイヤーのカラーに基づいてコントラストを下げ、下のレイヤーの画像を明るくします。上のレイヤーの黒は透明になります。明るい領域への効果はスクリーンよりさらに強くなります。</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>覆い焼き(リニア)</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;覆い焼き(リニア)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;覆い焼きカラーと同様に働きますが、効果は弱めです。</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>カラー比較(明)</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;カラー比較(明)&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上と下のレイヤーのピクセルを比較し、明るい方を表示します。</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>オーバーレイ</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;オーバーレイ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードは乗算とスクリーンの効果を組み合わせ、上のレイヤーを下のレイヤーと合成します。結果は合成するレイヤーのピクセルの明るさで決まります。下のレイヤーのピクセルが上のレイヤーより暗ければ画像は暗くなり（乗算）、明るければ画像は明るくなります（スクリーン）。</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>ソフトライト</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ソフトライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーの明るさに応じて画像を明るくします。上のレイヤーのピクセルが中間グレー（50%）より明るければ画像は明るくなり、暗ければ下のレイヤーが暗くなります。上のレイヤーが中間グレー（ちょうど 50%）なら効果はありません。</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>ハードライト</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ハードライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;前のモードと同様に、上のレイヤーのピクセルが中間グレーより暗ければ画像は暗くなり（乗算）、明るければ明るくなります（スクリーン）。カラーのコントラストはソフトライトより強くなります。上のレイヤーが中間グレー（ちょうど 50%）なら効果はありません。</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>リニアライト</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;リニアライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーのピクセルのカラーが 50% グレーより明るければ、明るさが増して画像は明るくなります。50% グレーより暗ければ、明るさが減って画像は暗くなります。上のレイヤーが 50% グレーなら効果はありません。</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>ビビッドライト</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ビビッドライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーのピクセルのカラーが 50% グレーより暗ければ、コントラストが増して画像は暗くなります。50% グレーより明るければ、コントラストが下がって画像は明るくなります。上のレイヤーが 50% グレーなら効果はありません。</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>ピンライト</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ピンライト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上のレイヤーのピクセルのカラーが 50% グレーより明るければ、下のレイヤーの暗いピクセルが置き換えられ、明るいピクセルはそのまま残ります。50% グレーより暗ければ、下のレイヤーの明るいピクセルが置き換えられ、暗いピクセルはそのまま残ります。特殊効果を加えるのに使えます。</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>ハードミックス</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ハードミックス&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果のピクセルのカラーはピクセルのカラー値を加算して求めます。どのチャンネルも合計が 255 以上なら 255、そうでなければ 0 になります。そのため、合成したすべてのピクセルでレッド、グリーン、ブルーの各チャンネルの値は 0 か 255 になります。ピクセルのカラーは純粋なレッド、グリーン、ブルー、シアン、マゼンタ、イエロー、ホワイト、ブラックのいずれかに置き換わり、ポスタリゼーション効果が生まれます。</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差の絶対値</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;差の絶対値&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードは 2 つのレイヤーの内容の階調の差を表示します。上と下のレイヤーのピクセルの明るさに応じてカラーが反転します。上のレイヤーが白なら下のレイヤーのカラーが反転し、黒なら変化はありません。</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>除外</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;除外&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;前のモードと同様に、上と下のレイヤーのピクセルの明るさでカラーの反転が決まります。中間のカラーのピクセルはグレーで表示され、コントラストが下がります。白と合成すると下のレイヤーのカラーが反転し、黒と合成しても効果はありません。</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>減算</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;減算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、最終的なピクセルのカラーはレイヤーのピクセルのカラー値の差で決まります。減算の結果が負になるとピクセルは黒になります。</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>除算</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;除算&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果のカラーは、下のピクセルのカラー値を上のピクセルのカラー値で割って求めます。画像に自分自身のコピーを適用すると、真っ白になります。</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;色相&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、結果のピクセルは下のレイヤーの輝度と彩度、上のレイヤーの色相を持ちます。</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;彩度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、結果のピクセルは下のレイヤーの輝度と色相、上のレイヤーの彩度を使います。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、結果のピクセルは下のレイヤーの輝度と、上のレイヤーの色相と彩度を持ちます。画像の色調補正に使えます。</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>輝度</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;輝度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは、結果のピクセルは下のレイヤーの色相と彩度、上のレイヤーの輝度を取ります。</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>画像を開く</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;画像を開く&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;処理する画像を開きます。このボタンを右クリックすると最近使用したファイルの一覧が表示されます。&lt;br&gt;画像をプログラムの作業領域にドラッグすることもできます。</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>画像を別名で保存</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;画像を別名で保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;処理した画像を保存するための&lt;b&gt;別名で保存&lt;/b&gt;ダイアログを開きます。</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>プリント</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリント&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;プリント&lt;/b&gt;ダイアログを開きます。</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ヘルプ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ヘルプファイルはプログラムのインストール時にコンピューターにコピーされます。&lt;br&gt;このボタンを押すとプログラムのヘルプが開きます。ショートカットキーは &lt;b&gt;F1&lt;/b&gt; です。</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>プログラムについて</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プログラムについて&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムのバージョンと情報を示す&lt;b&gt;バージョン情報&lt;/b&gt;ウィンドウを開きます。</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;適用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果を画像に適用し、プラグインを閉じます。</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;環境設定&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムのオプションを変更する&lt;b&gt;環境設定&lt;/b&gt;ダイアログを開きます。</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;実行 &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の設定で画像の処理を開始します。 &lt;br&gt;ほかのパラメーターを変更したときは、もう一度ボタンを押して新しい設定で画像を処理してください。</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;キャンセル&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ボタンをクリックすると、変更を保存せずにプラグインを閉じます。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>取り消し</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;取り消し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;直前の操作を取り消します。複数の操作を続けて取り消すことができます。</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;やり直し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;取り消した直前の操作をやり直します。複数の操作を続けてやり直すことができます。</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;バッチ処理&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;一連の画像を自動で処理する&lt;b&gt;バッチ処理&lt;/b&gt;ダイアログを開きます。</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;共有&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムからソーシャルネットワークに画像を投稿できます。</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>レイヤー %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>のコピー</translation>
    </message>
    <message>
        <source>State %1</source>
        <translation>ステート %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>グループ %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>選択範囲 %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Empty LUT</source>
        <translation>空の LUT</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>LUT を読み込み</translation>
    </message>
    <message>
        <source>3D LUT "%1"
already exist, override ?</source>
        <translation>3D LUT「%1」
は既に存在します。上書きしますか？</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
"%1"</source>
        <translation>LUT ファイルのコピーに失敗しました：
「%1」</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>LUT を書き出し</translation>
    </message>
    <message>
        <source>LUT-file already exist</source>
        <translation>LUT ファイルは既に存在します</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>互換性のないカラースペース</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>このプリセットファイルは別の効果用です</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>カスタムプリセットを削除</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>カスタムプリセットを保存</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>カスタムプリセットの保存をキャンセル</translation>
    </message>
    <message>
        <source>Preset name "%1" reservied</source>
        <translation>プリセット名「%1」は予約されています</translation>
    </message>
    <message>
        <source>Preset name "%1" already exist, override ?</source>
        <translation>プリセット「%1」は既に存在します。上書きしますか？</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>ドロップシャドウ</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、[カラーを選択] ダイアログボックスが開きます。</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>ベベル</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>スカーフ</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、[カラーを選択] ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>シャドウの不透明度</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>ハイライトの不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかに</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>深さ</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>境界</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>停止</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Seek error!</source>
        <translation>シークエラー！</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>書き込みエラー！</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>読み込みエラー！</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>サポートされていないカラースペースです！</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>画像が大きすぎます！</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>サポートされていないビット深度です！</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>ファイルを開けません</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>ファイルがシーケンシャルです！</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>不正なファイル形式</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>不明な例外</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>ファイルが破損しています！</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>ユーザーによって中止されました</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>JpegFileStruct を作成できません！</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>画像の種類</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>開くファイルを選択</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>開くファイルを 1 つ以上選択</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>無効なブロックサイズです！</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>ファイルの終端を越えて読み込みました！</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC エラー！</translation>
    </message>
    <message>
        <source>Unsupported channel type!</source>
        <translation>サポートされていないチャンネルの種類です！</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>&apos;IHDR&apos; チャンクがありません！</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>&apos;IDAT&apos; チャンクがありません！</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>&apos;IEND&apos; チャンクがありません！</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>画像の幅が 0 です！</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>画像の高さが 0 です！</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>不正なビット深度です！</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>不正なカラータイプです！</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>不明な圧縮方式です！</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>不明なフィルター方式です！</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>不明なインターレース方式です！</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>不正なパレットサイズです！</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>不明なプロファイル圧縮方式です！</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>読み込みエラー</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>PsdFileStruct を作成できません！</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>サポートされていないエンコーディング：%1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>&apos;svg&apos; セクションがありません！</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>不正な TIFF タグです！</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>サポートされていない圧縮：%1</translation>
    </message>
    <message>
        <source>floating point predictor</source>
        <translation>浮動小数点予測</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>TiffFileStruct を作成できません！</translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Reverse Gradient</source>
        <translation>グラデーションを反転</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>グラデーションライブラリファイル</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>グラデーションライブラリ</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>新規グラデーション</translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation>%1 を削除しますか？</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>グラデーションライブラリを書き出し</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>ファイル %1 に書き込めません：
%2.</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>グラデーションライブラリを読み込み</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>ファイル %1 を読み込めません：
%2.</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>GradientLibrary</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>新規グラデーション</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>グラデーションを削除</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>ライブラリを読み込み</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>ライブラリを書き出し</translation>
    </message>
</context>
<context>
    <name>GradientMapNoise</name>
    <message>
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message>
        <source>G:</source>
        <translation>G:</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>B:</translation>
    </message>
    <message>
        <source>H:</source>
        <translation>H:</translation>
    </message>
    <message>
        <source>S:</source>
        <translation>S:</translation>
    </message>
    <message>
        <source>L:</source>
        <translation>L:</translation>
    </message>
    <message>
        <source>A:</source>
        <translation>A:</translation>
    </message>
    <message>
        <source>Color model</source>
        <translation>カラーモデル</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>粗さ</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>透明度を追加</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>ディザ</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>ランダムシード</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>HSB</source>
        <translation>HSB</translation>
    </message>
    <message>
        <source>LAB</source>
        <translation>LAB</translation>
    </message>
</context>
<context>
    <name>GradientMapSolid</name>
    <message>
        <source>Smoothness</source>
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>アルファグラデーションを使用</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>Original</source>
        <translation>元画像</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>処理結果</translation>
    </message>
    <message>
        <source>After</source>
        <translation>後</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>前</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラープレートをクリックすると、カラー選択ダイアログで光彩のカラーを設定できます。</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>光彩 (内側)</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラープレートをクリックすると、カラー選択ダイアログでシャドウのカラーを設定できます。</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>シャドウ (内側)</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>3D LUT ファイルを選択</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>実行(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>ヘルプ(&amp;H)...</translation>
    </message>
    <message>
        <source>ZENFA web-site</source>
        <translation>ZENFA ウェブサイト</translation>
    </message>
    <message>
        <source>About ZENFA</source>
        <translation>バージョン情報: ZENFA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>%1 ホームページ...</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>インチ</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>points</source>
        <translation>ポイント</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>パイカ</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>パーセント</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>px</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>in</translation>
    </message>
    <message>
        <source>mm</source>
        <comment>Short</comment>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <comment>Short</comment>
        <translation>cm</translation>
    </message>
    <message>
        <source>pt</source>
        <comment>Short</comment>
        <translation>pt</translation>
    </message>
    <message>
        <source>pc</source>
        <comment>Short</comment>
        <translation>pc</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、[カラーを選択] ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>光彩 (外側)</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Warming Filter (85)</source>
        <translation>ウォーミングフィルター (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>ウォーミングフィルター (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>ウォーミングフィルター (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>クーリングフィルター (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>クーリングフィルター (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>クーリングフィルター (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>レッド</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>オレンジ</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>イエロー</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>グリーン</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>シアン</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>ブルー</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>バイオレット</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>マゼンタ</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>セピア</translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation>ディープレッド (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>ディープブルー (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>ディープエメラルド (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>ディープイエロー (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>水中</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>フィルター</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、[カラーを選択] ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>明度係数</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>輝度を保持</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>プリセットを書き出す</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>プリセットを読み込む</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>すべてを選択</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>読み込む前にすべて削除</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>プリセット名が既に使われている場合</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>名前を変更して追加</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換え</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>ユーザープリセット</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>書き出し</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>プリセットを読み込み</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>プリセットを書き出し</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Interrupt image processing?</source>
        <translation>画像の処理を中断しますか？</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>変更を保存しますか？</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>変更を適用しますか？</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>%1 への変更を保存しますか？</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>%1 に変更を適用しますか？</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>保存しない(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>適用しない(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>適用(&amp;A)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると、[カラーを選択] ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>サテン</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>反転</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>BMP として保存：</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>行の順序を反転</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>圧縮 (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Quality</source>
        <translation>画質</translation>
    </message>
    <message>
        <source>Save as Jpeg:</source>
        <translation>JPEG として保存：</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
    <message>
        <source>Save as PNG:</source>
        <translation>PNG として保存：</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>インターレース</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Save as PSD:</source>
        <translation>PSD として保存：</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Editable text and shapes</source>
        <translation>編集可能なテキストとシェイプ</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG 画質</translation>
    </message>
    <message>
        <source>Save as TIF:</source>
        <translation>TIF として保存：</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation>PackBits</translation>
    </message>
    <message>
        <source>Deflate</source>
        <translation>Deflate</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>バイト順序</translation>
    </message>
    <message>
        <source>Intel (LSB)</source>
        <translation>Intel (LSB)</translation>
    </message>
    <message>
        <source>Motorola (MSB)</source>
        <translation>Motorola (MSB)</translation>
    </message>
    <message>
        <source>Pixel order</source>
        <translation>ピクセル順序</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>インターリーブ (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>チャンネルごと (RRGGBB)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Quality</source>
        <translation>画質</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>WebP として保存：</translation>
    </message>
    <message>
        <source>EXIF</source>
        <translation>EXIF</translation>
    </message>
    <message>
        <source>ICC</source>
        <translation>ICC</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>可逆圧縮</translation>
    </message>
</context>
<context>
    <name>SaveOptionsZenfaClass</name>
    <message>
        <source>SaveOptionsZenfa</source>
        <translation>SaveOptionsZenfa</translation>
    </message>
    <message>
        <source>Save as Zenfa format:</source>
        <translation>Zenfa 形式で保存：</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
</context>
<context>
    <name>SelectiveColorUIClass</name>
    <message>
        <source>Reds</source>
        <translation>レッド系</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>イエロー系</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>グリーン系</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>シアン系</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>ブルー系</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>マゼンタ系</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>ホワイト系</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>ニュートラル系</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>ブラック系</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>トーン</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>シアン</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>マゼンタ</translation>
    </message>
    <message>
        <source>Yallow</source>
        <translation>イエロー</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>ブラック</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>相対</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>シェイプの塗り</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>線</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角形をクリックすると「カラーを選択」ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>ディザ</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>整列</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>比率</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>タブモードまたは分割モードを設定</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>分割モードで表示を入れ替え</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>表示の背景色を設定</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>内側</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中央</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>外側</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ZenfaStyle</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>グレー</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>ModernStyle</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>ダーク</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>選択範囲のコマンド：選択範囲を反転または解除します。</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>初期設定：ツールのすべてのパラメーターを初期値に戻します。</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換え</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>減算</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>置き換え：ストロークの選択範囲が現在の選択範囲に置き換わります。</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>追加：ストロークで選択範囲を広げます。ほかのモードのときに追加するには Ctrl キーを押したままにします。</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>削除：ストロークで選択範囲を狭めます。ほかのモードのときに削除するには Alt キーを押したままにします。</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>許容値</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>許容値：ブラシの下のカラーから、カラーの近さでどこまで選択範囲が広がるか。0 ではブラシが覆った部分だけを選択します。</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>ブラシサイズ</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>ブラシサイズ：画像ピクセル単位のブラシの直径（画像内で右クリックするとクイックパネルが開きます）。</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>ブラシの硬さ</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>ブラシの硬さ：最大の強さで描くブラシの割合。残りは縁に向かって弱まります。</translation>
    </message>
    <message>
        <source>A</source>
        <comment>angle</comment>
        <translation>角</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Shapes Layer Property</source>
        <translation>シェイプレイヤーの設定</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>質問、警告またはメッセージ</translation>
    </message>
</context>
<context>
    <name>Zenfa::DataView::ImageWindow</name>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
</context>
<context>
    <name>Zenfa::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>ナビゲーター</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ナビゲーター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 画像の表示位置と表示倍率を変更します。枠は、画像ウィンドウに現在表示されている部分を示します。枠をドラッグすると画像のほかの部分が表示されます。スライダーまたは &lt;b&gt;+&lt;/b&gt; と &lt;b&gt;-&lt;/b&gt; のボタンで画像の表示倍率を変更します。ドロップダウンメニューにはよく使う倍率があります。</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>画像全体</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>表示倍率</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>ズームアウト</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>ズームイン</translation>
    </message>
</context>
<context>
    <name>Zenfa::GPU::GPUWidget</name>
    <message>
        <source>
Please send the log file "ZENFA.log" to %1 so that we can help.
</source>
        <translation>
サポートできるよう、ログファイル "ZENFA.log" を %1 に送ってください。
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>ビデオカード &lt;%1&gt; は必要な機能をサポートしていません：
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> テクスチャサイズが小さすぎます：%1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> ブレンドステージが足りません：%1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> サポートされていないテクスチャ形式：%1
</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>ハードウェアアクセラレーターを初期化できません：
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>3D グラフィックアクセラレーターが見つかりません。
</translation>
    </message>
</context>
</TS>
