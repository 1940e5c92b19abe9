<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SmudgeTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>"Marching ants"</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filled with color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Installation</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Veuillez faire glisser ce fichier dans le dossier Plugins de Photoshop ou de Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Error opening texture library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>textureAngleParamTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>textureScaleParamTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MasterColorizeTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MasterColorButtonTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>textureImageTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lightShadeTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>textureBrightTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>miscBalanceTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>miscPowerCurveTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ViewImageTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found. Perhaps it was deleted or renamed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Select Eraser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TIP_SelectEraser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HELP_SelectEraser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WorkTextureTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Texture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WorkColorTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repetition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>viewGridTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>frendlyColorTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MonoColorBoxTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deepness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ButtonAllResetTEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset to Default Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PostSurfUIClass</name>
    <message>
        <source>Repetition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>page_Face Repetition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>page_Face Reflection</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error loading selection from host application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tessellor</name>
    <message>
        <source>Not enough memory to process the image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Texture scale is not valid...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Texture image is too small...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaled texture image is too small...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source image is not loaded...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Texture image is not selected...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select mask is not presented...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The texture path is too long to be kept with the filter&apos;s parameters. Please move the texture to a shorter path.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TexturePrew</name>
    <message>
        <source>Image size must be not less 50x50 px.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Quick Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZipViewUiClass</name>
    <message>
        <source>Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My textures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder not found. Perhaps it was deleted or renamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load user texture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return to parameter panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rescan the folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
