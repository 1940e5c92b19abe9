<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rectangle Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Drag over the image to select a rectangular area. Hold Shift to add to the selection, Alt to take away from it.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ellipse Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Drag over the image to select an elliptical area. Hold Shift to add to the selection, Alt to take away from it.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Freehand Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Hold the mouse button and draw the outline of the area to select; releasing the button closes the outline.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Polygonal Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Click to set the corners of the area to select; double-click or click the first corner to close the outline.</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Smudge Tool&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Drag over the result to smear the texture in the direction of the stroke.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hand Tool&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Drag the image to move the visible part of it in the Image Window.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Zoom Tool&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Click the image to zoom in, Alt-click to zoom out; drag a frame to zoom to that part.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Quick Selection</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Next Selection Tool</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Selection Eraser</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Restore Brush</translation>
    </message>
    <message>
        <source>Hand</source>
        <translation>Hand</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>Shows the news from ZENFA. The button blinks while there is news you have not seen yet.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Under Settings Panel</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Under Image Window</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Interface Scale</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Interface Theme</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Initial Scale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Fit to view</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Selection Mode</source>
        <translation>Selection Mode</translation>
    </message>
    <message>
        <source>"Marching ants"</source>
        <translation>"Marching ants"</translation>
    </message>
    <message>
        <source>Filled with color</source>
        <translation>Filled with color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hints Panel</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Lock the Control Panel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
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
        <translation>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Error opening texture library</source>
        <translation>Error opening texture library</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Error loading image data from host application</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Error saving image data back to host application</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Read error of file:
 %1</source>
        <translation>Read error of file:
 %1</translation>
    </message>
    <message>
        <source>The file is not a gray image:
 %1</source>
        <translation>The file is not a gray image:
 %1</translation>
    </message>
    <message>
        <source>No selection for save.</source>
        <translation>No selection for save.</translation>
    </message>
    <message>
        <source>Invalid type of map data.</source>
        <translation>Invalid type of map data.</translation>
    </message>
    <message>
        <source>Write error of file:
 %1</source>
        <translation>Write error of file:
 %1</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Getting started&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 1. Mark the area to change with the selection tools on the left.&lt;br&gt; 2. Choose a texture from the library, or a plain color.&lt;br&gt; 3. Set the scale, the angle, the light and the tone.&lt;br&gt; 4. Press Run to see the result, and Apply to take it into the image.&lt;br&gt;&lt;br&gt; Rest the mouse on any control to read what it does.</translation>
    </message>
    <message>
        <source>textureAngleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Angle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Turns the texture in the selected area.</translation>
    </message>
    <message>
        <source>textureScaleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Scale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Makes the pattern of the texture larger or smaller.</translation>
    </message>
    <message>
        <source>MasterColorizeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Colorize&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; How strongly the texture is tinted with the color beside it.</translation>
    </message>
    <message>
        <source>MasterColorButtonTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tint color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; The color the texture is tinted with. Click it, then click the image or a color to take that color.</translation>
    </message>
    <message>
        <source>textureImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Texture&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; The texture in use. Double-click it to choose another one from the library.</translation>
    </message>
    <message>
        <source>lightShadeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Light&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Drag the point to set the direction the light falls from.</translation>
    </message>
    <message>
        <source>textureBrightTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Brightness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Makes the result lighter or darker.</translation>
    </message>
    <message>
        <source>miscBalanceTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Deepness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; How much of the shading of the image the result keeps.</translation>
    </message>
    <message>
        <source>miscPowerCurveTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Warping&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; How strongly the texture bends with the shading of the image.</translation>
    </message>
    <message>
        <source>ViewImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Image Window&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Mark the area to change with the tools on the left. Run shows the result on the Processing tab; Original shows the image as it came.</translation>
    </message>
    <message>
        <source>File not found. Perhaps it was deleted or renamed.</source>
        <translation>File not found. Perhaps it was deleted or renamed.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Select Eraser</source>
        <translation>Select Eraser</translation>
    </message>
    <message>
        <source>Load selection</source>
        <translation>Load selection</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>Loads a selection saved earlier from a file.</translation>
    </message>
    <message>
        <source>Save selection</source>
        <translation>Save selection</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>Saves the current selection to a file, to load it again later.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Quick Selection</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>Paint over an area: the selection grows to the parts of similar color.</translation>
    </message>
    <message>
        <source>TIP_SelectEraser</source>
        <translation>Select Eraser</translation>
    </message>
    <message>
        <source>HELP_SelectEraser</source>
        <translation>Paint over a selected area to take its similar-colored parts out of the selection.</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Smudge Tool</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Restore Brush</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>Paint to bring back the original image where the result should not show.</translation>
    </message>
    <message>
        <source>WorkTextureTEXT</source>
        <translation>Fill the selection with a texture that follows the shading of the image.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Texture</translation>
    </message>
    <message>
        <source>WorkColorTEXT</source>
        <translation>Fill the selection with a plain color that keeps the shading of the image.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Colorize</translation>
    </message>
    <message>
        <source>Repetition</source>
        <translation>Repetition</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Reflection</translation>
    </message>
    <message>
        <source>viewGridTEXT</source>
        <translation>Click a color of the grid to take it.</translation>
    </message>
    <message>
        <source>frendlyColorTEXT</source>
        <translation>Click one of the colors that go with the current one to take it.</translation>
    </message>
    <message>
        <source>MonoColorBoxTEXT</source>
        <translation>The current color. Double-click it to choose another one in the color dialog.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Deepness</source>
        <translation>Deepness</translation>
    </message>
    <message>
        <source>Warping</source>
        <translation>Warping</translation>
    </message>
    <message>
        <source>ButtonAllResetTEXT</source>
        <translation>Sets every parameter back to its default value.</translation>
    </message>
    <message>
        <source>Reset to Default Settings</source>
        <translation>Reset to Default Settings</translation>
    </message>
</context>
<context>
    <name>PostSurfUIClass</name>
    <message>
        <source>Repetition</source>
        <translation>Repetition</translation>
    </message>
    <message>
        <source>page_Face Repetition</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Repetition&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; The texture is laid side by side, tile after tile.</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Reflection</translation>
    </message>
    <message>
        <source>page_Face Reflection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Reflection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Every other tile of the texture is mirrored, so that its edges meet without a seam.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Please wait...</source>
        <translation>Please wait...</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Error loading image data from host application</translation>
    </message>
    <message>
        <source>Error loading selection from host application</source>
        <translation>Error loading selection from host application</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Error saving image data back to host application</translation>
    </message>
</context>
<context>
    <name>SlaveProcess</name>
    <message>
        <source>RPC Error</source>
        <translation>RPC Error</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
</context>
<context>
    <name>Tessellor</name>
    <message>
        <source>Not enough memory to process the image...</source>
        <translation>Not enough memory to process the image...</translation>
    </message>
    <message>
        <source>Texture scale is not valid...</source>
        <translation>Texture scale is not valid...</translation>
    </message>
    <message>
        <source>Texture image is too small...</source>
        <translation>Texture image is too small...</translation>
    </message>
    <message>
        <source>Scaled texture image is too small...</source>
        <translation>Scaled texture image is too small...</translation>
    </message>
    <message>
        <source>Source image is not loaded...</source>
        <translation>Source image is not loaded...</translation>
    </message>
    <message>
        <source>Texture image is not selected...</source>
        <translation>Texture image is not selected...</translation>
    </message>
    <message>
        <source>Select mask is not presented...</source>
        <translation>Select mask is not presented...</translation>
    </message>
    <message>
        <source>The texture path is too long to be kept with the filter&apos;s parameters. Please move the texture to a shorter path.</source>
        <translation>The texture path is too long to be kept with the filter&apos;s parameters. Please move the texture to a shorter path.</translation>
    </message>
</context>
<context>
    <name>TexturePrew</name>
    <message>
        <source>Image size must be not less 50x50 px.</source>
        <translation>Image size must be not less 50x50 px.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Quick Selection</source>
        <translation>Quick Selection</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Rectangle Selection</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Ellipse Selection</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Freehand Selection</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Polygonal Selection</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Selection Eraser</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Restore Brush</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Smudge Tool</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand Tool</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom Tool</translation>
    </message>
</context>
<context>
    <name>ZipLibrary</name>
    <message>
        <source>Animals</source>
        <translation>Animals</translation>
    </message>
    <message>
        <source>Fabrics</source>
        <translation>Fabrics</translation>
    </message>
    <message>
        <source>Leather</source>
        <translation>Leather</translation>
    </message>
    <message>
        <source>Metal</source>
        <translation>Metal</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>Stone</source>
        <translation>Stone</translation>
    </message>
    <message>
        <source>Wood</source>
        <translation>Wood</translation>
    </message>
</context>
<context>
    <name>ZipViewUiClass</name>
    <message>
        <source>Library</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>My textures</source>
        <translation>My textures</translation>
    </message>
    <message>
        <source>Folder not found. Perhaps it was deleted or renamed.</source>
        <translation>Folder not found. Perhaps it was deleted or renamed.</translation>
    </message>
    <message>
        <source>Load user texture</source>
        <translation>Load user texture</translation>
    </message>
    <message>
        <source>Return to parameter panel</source>
        <translation>Return to parameter panel</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Rescan the folder</source>
        <translation>Rescan the folder</translation>
    </message>
</context>
</TS>
