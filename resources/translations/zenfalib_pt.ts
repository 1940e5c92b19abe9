<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>Brushes</name>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Darken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Difference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Divide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Read error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image types</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>floating point predictor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Gradients Library Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GradientLibrary</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>Original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Executar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Ajuda</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;ajuda...</translation>
    </message>
    <message>
        <source>ZENFA web-site</source>
        <translation>Site da ZENFA</translation>
    </message>
    <message>
        <source>About ZENFA</source>
        <translation>Sobre ZENFA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferências...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair de</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Página inicial de %1...</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>polegadas</translation>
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
        <translation>pontos</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>paicas</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>por cento</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>px</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>pol</translation>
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
    <name>QApplication</name>
    <message>
        <source>Interrupt image processing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as Jpeg:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Compression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as PNG:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>JPEG Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as TIF:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LZW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deflate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intel (LSB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motorola (MSB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixel order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EXIF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ICC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dither</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ZenfaStyle</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Cinza</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Escuro</translation>
    </message>
    <message>
        <source>ModernStyle</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Escuro</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A</source>
        <comment>angle</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Shapes Layer Property</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Zenfa::DataView::ImageWindow</name>
    <message>
        <source>%1%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Zenfa::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Zenfa::GPU::GPUWidget</name>
    <message>
        <source>
Please send the log file "ZENFA.log" to %1 so that we can help.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
