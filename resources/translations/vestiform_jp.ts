<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;長方形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 画像上をドラッグして長方形の範囲を選択します。Shift キーを押したままにすると選択範囲に追加し、Alt キーで選択範囲から削除します。</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;楕円形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 画像上をドラッグして楕円形の範囲を選択します。Shift キーを押したままにすると選択範囲に追加し、Alt キーで選択範囲から削除します。</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;なげなわ選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; マウスボタンを押したまま、選択する範囲の輪郭を描きます。ボタンを放すと輪郭が閉じます。</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;多角形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; クリックして選択する範囲の角を設定します。ダブルクリックするか最初の角をクリックすると輪郭が閉じます。</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;指先ツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 結果の上をドラッグすると、ストロークの方向にテクスチャがこすられます。</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;手のひらツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 画像をドラッグして、画像ウィンドウに表示される部分を移動します。</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ズームツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 画像をクリックすると拡大、Alt キーを押しながらクリックすると縮小します。枠をドラッグするとその部分を拡大します。</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>画像を保存</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>ズームイン</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>ズームアウト</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>取り消し</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>クイック選択</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>次の選択ツール</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>選択範囲消しゴム</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>選択を解除</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>すべてを選択</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>選択範囲を反転</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>復元ブラシ</translation>
    </message>
    <message>
        <source>Hand</source>
        <translation>手のひら</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>ズーム</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>ZENFA からのお知らせを表示します。まだ見ていないお知らせがある間、ボタンが点滅します。</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>設定パネルの下</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>画像ウィンドウの下</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>インターフェイスの拡大率</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>インターフェイスのテーマ</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>最初の表示倍率</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>画面に合わせる</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近使用したファイル</translation>
    </message>
    <message>
        <source>Selection Mode</source>
        <translation>選択範囲の表示</translation>
    </message>
    <message>
        <source>"Marching ants"</source>
        <translation>「点線」</translation>
    </message>
    <message>
        <source>Filled with color</source>
        <translation>カラーで塗りつぶし</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>ヒントパネル</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>コントロールパネルを固定</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>インストール</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>このファイルを Photoshop または Photoshop Elements の Plugins フォルダーにドラッグしてください。</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Error opening texture library</source>
        <translation>テクスチャライブラリを開くときにエラーが発生しました</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>ホストアプリケーションから画像データを読み込むときにエラーが発生しました</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>ホストアプリケーションに画像データを書き戻すときにエラーが発生しました</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>選択範囲</translation>
    </message>
    <message>
        <source>Read error of file:
 %1</source>
        <translation>ファイルの読み込みエラー:
 %1</translation>
    </message>
    <message>
        <source>The file is not a gray image:
 %1</source>
        <translation>ファイルはグレースケール画像ではありません:
 %1</translation>
    </message>
    <message>
        <source>No selection for save.</source>
        <translation>保存する選択範囲がありません。</translation>
    </message>
    <message>
        <source>Invalid type of map data.</source>
        <translation>マスクデータの種類が無効です。</translation>
    </message>
    <message>
        <source>Write error of file:
 %1</source>
        <translation>ファイルの書き込みエラー:
 %1</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;はじめに&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 1. 左の選択ツールで変更する範囲を指定します。&lt;br&gt; 2. ライブラリからテクスチャ、または単色を選びます。&lt;br&gt; 3. 比率、角度、光、トーンを設定します。&lt;br&gt; 4. 実行を押して結果を確認し、適用を押して画像に反映します。&lt;br&gt;&lt;br&gt; コントロールにマウスを置くと、その機能の説明が表示されます。</translation>
    </message>
    <message>
        <source>textureAngleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;角度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 選択範囲内のテクスチャを回転します。</translation>
    </message>
    <message>
        <source>textureScaleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;比率&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; テクスチャの模様を大きくまたは小さくします。</translation>
    </message>
    <message>
        <source>MasterColorizeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;着色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 隣のカラーでテクスチャをどれだけ強く着色するか。</translation>
    </message>
    <message>
        <source>MasterColorButtonTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;着色カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; テクスチャを着色するカラー。クリックしてから画像またはカラーをクリックすると、そのカラーを取得します。</translation>
    </message>
    <message>
        <source>textureImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;テクスチャ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 使用中のテクスチャ。ダブルクリックするとライブラリから別のテクスチャを選べます。</translation>
    </message>
    <message>
        <source>lightShadeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 点をドラッグして光が差す方向を設定します。</translation>
    </message>
    <message>
        <source>textureBrightTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;明るさ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 結果を明るくまたは暗くします。</translation>
    </message>
    <message>
        <source>miscBalanceTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;深さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 画像の陰影を結果がどれだけ保つか。</translation>
    </message>
    <message>
        <source>miscPowerCurveTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ゆがみ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 画像の陰影に合わせてテクスチャがどれだけ強く曲がるか。</translation>
    </message>
    <message>
        <source>ViewImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;画像ウィンドウ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 左のツールで変更する範囲を指定します。実行すると「処理結果」タブに結果が表示され、「元画像」タブには受け取ったままの画像が表示されます。</translation>
    </message>
    <message>
        <source>File not found. Perhaps it was deleted or renamed.</source>
        <translation>ファイルが見つかりません。削除されたか名前が変更された可能性があります。</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Select Eraser</source>
        <translation>選択範囲消しゴム</translation>
    </message>
    <message>
        <source>Load selection</source>
        <translation>選択範囲を読み込み</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>以前に保存した選択範囲をファイルから読み込みます。</translation>
    </message>
    <message>
        <source>Save selection</source>
        <translation>選択範囲を保存</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>現在の選択範囲をファイルに保存し、後で再び読み込めるようにします。</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>クイック選択</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>範囲の上を塗ると、選択範囲が似たカラーの部分に広がります。</translation>
    </message>
    <message>
        <source>TIP_SelectEraser</source>
        <translation>選択範囲消しゴム</translation>
    </message>
    <message>
        <source>HELP_SelectEraser</source>
        <translation>選択した範囲の上を塗ると、その中の似たカラーの部分を選択範囲から外します。</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>指先ツール</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>復元ブラシ</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>結果を表示したくない部分を塗ると、元の画像が戻ります。</translation>
    </message>
    <message>
        <source>WorkTextureTEXT</source>
        <translation>画像の陰影に沿うテクスチャで選択範囲を塗りつぶします。</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>テクスチャ</translation>
    </message>
    <message>
        <source>WorkColorTEXT</source>
        <translation>画像の陰影を保つ単色で選択範囲を塗りつぶします。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>比率</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>着色</translation>
    </message>
    <message>
        <source>Repetition</source>
        <translation>繰り返し</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>反射</translation>
    </message>
    <message>
        <source>viewGridTEXT</source>
        <translation>グリッドのカラーをクリックして取得します。</translation>
    </message>
    <message>
        <source>frendlyColorTEXT</source>
        <translation>現在のカラーに合うカラーのいずれかをクリックして取得します。</translation>
    </message>
    <message>
        <source>MonoColorBoxTEXT</source>
        <translation>現在のカラー。ダブルクリックするとカラーダイアログで別のカラーを選べます。</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Deepness</source>
        <translation>深さ</translation>
    </message>
    <message>
        <source>Warping</source>
        <translation>ゆがみ</translation>
    </message>
    <message>
        <source>ButtonAllResetTEXT</source>
        <translation>すべてのパラメーターを初期値に戻します。</translation>
    </message>
    <message>
        <source>Reset to Default Settings</source>
        <translation>初期設定に戻す</translation>
    </message>
</context>
<context>
    <name>PostSurfUIClass</name>
    <message>
        <source>Repetition</source>
        <translation>繰り返し</translation>
    </message>
    <message>
        <source>page_Face Repetition</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;繰り返し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; テクスチャをタイル状に並べます。</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>反射</translation>
    </message>
    <message>
        <source>page_Face Reflection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;反射&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; テクスチャのタイルを 1 枚おきに反転し、継ぎ目なく縁がつながるようにします。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Please wait...</source>
        <translation>お待ちください...</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>ホストアプリケーションから画像データを読み込むときにエラーが発生しました</translation>
    </message>
    <message>
        <source>Error loading selection from host application</source>
        <translation>ホストアプリケーションから選択範囲を読み込むときにエラーが発生しました</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>ホストアプリケーションに画像データを書き戻すときにエラーが発生しました</translation>
    </message>
</context>
<context>
    <name>SlaveProcess</name>
    <message>
        <source>RPC Error</source>
        <translation>RPC エラー</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Tessellor</name>
    <message>
        <source>Not enough memory to process the image...</source>
        <translation>画像を処理するメモリーが足りません...</translation>
    </message>
    <message>
        <source>Texture scale is not valid...</source>
        <translation>テクスチャの比率が無効です...</translation>
    </message>
    <message>
        <source>Texture image is too small...</source>
        <translation>テクスチャ画像が小さすぎます...</translation>
    </message>
    <message>
        <source>Scaled texture image is too small...</source>
        <translation>拡大縮小したテクスチャ画像が小さすぎます...</translation>
    </message>
    <message>
        <source>Source image is not loaded...</source>
        <translation>元の画像が読み込まれていません...</translation>
    </message>
    <message>
        <source>Texture image is not selected...</source>
        <translation>テクスチャ画像が選択されていません...</translation>
    </message>
    <message>
        <source>Select mask is not presented...</source>
        <translation>選択マスクがありません...</translation>
    </message>
    <message>
        <source>The texture path is too long to be kept with the filter&apos;s parameters. Please move the texture to a shorter path.</source>
        <translation>テクスチャのパスが長すぎるため、フィルターのパラメーターと一緒に保存できません。テクスチャをより短いパスに移動してください。</translation>
    </message>
</context>
<context>
    <name>TexturePrew</name>
    <message>
        <source>Image size must be not less 50x50 px.</source>
        <translation>画像のサイズは 50x50 px 以上にしてください。</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Quick Selection</source>
        <translation>クイック選択</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>長方形選択</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>楕円形選択</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>なげなわ選択</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>多角形選択</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>選択範囲消しゴム</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>復元ブラシ</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>指先ツール</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>手のひらツール</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>ズームツール</translation>
    </message>
</context>
<context>
    <name>ZipLibrary</name>
    <message>
        <source>Animals</source>
        <translation>動物</translation>
    </message>
    <message>
        <source>Fabrics</source>
        <translation>布地</translation>
    </message>
    <message>
        <source>Leather</source>
        <translation>革</translation>
    </message>
    <message>
        <source>Metal</source>
        <translation>金属</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>紙</translation>
    </message>
    <message>
        <source>Stone</source>
        <translation>石</translation>
    </message>
    <message>
        <source>Wood</source>
        <translation>木材</translation>
    </message>
</context>
<context>
    <name>ZipViewUiClass</name>
    <message>
        <source>Library</source>
        <translation>ライブラリ</translation>
    </message>
    <message>
        <source>My textures</source>
        <translation>マイテクスチャ</translation>
    </message>
    <message>
        <source>Folder not found. Perhaps it was deleted or renamed.</source>
        <translation>フォルダーが見つかりません。削除されたか名前が変更された可能性があります。</translation>
    </message>
    <message>
        <source>Load user texture</source>
        <translation>ユーザーテクスチャを読み込み</translation>
    </message>
    <message>
        <source>Return to parameter panel</source>
        <translation>パラメーターパネルに戻る</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Rescan the folder</source>
        <translation>フォルダーを再スキャン</translation>
    </message>
</context>
</TS>
