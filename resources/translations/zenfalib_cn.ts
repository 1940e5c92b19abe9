<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>自动颜色校正选项</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>算法</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>增强单色对比度</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>增强每通道对比度</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>目标颜色 &amp;&amp; 剪切</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>阴影剪切</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>高光剪切</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>存储为默认值</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>恢复默认值</translation>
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
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>样条模式</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>铅笔模式</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>平滑</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>选项...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>全图</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>洋红</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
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
        <translation>导出 LUT</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>导入 LUT</translation>
    </message>
    <message>
        <source>Delete LUT</source>
        <translation>删除 LUT</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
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
        <translation>很低</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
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
        <translation>LUT 编辑器</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>文件名：</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>1D Curves</source>
        <translation>1D 曲线</translation>
    </message>
    <message>
        <source>3D Cube</source>
        <translation>3D 立方体</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D：</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>曲线表大小</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D：</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>立方体尺寸</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>所有通道</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>To null</source>
        <translation>归零</translation>
    </message>
    <message>
        <source>Reset to null data</source>
        <translation>重置为空数据</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Restore of source data</source>
        <translation>恢复源数据</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>空间</translation>
    </message>
    <message>
        <source>Sectors</source>
        <translation>扇区</translation>
    </message>
    <message>
        <source>Circles</source>
        <translation>圆</translation>
    </message>
    <message>
        <source>Reset to null data (on current tab)</source>
        <translation>重置为空数据（当前选项卡）</translation>
    </message>
    <message>
        <source>Restore of source data (on current tab)</source>
        <translation>恢复源数据（当前选项卡）</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>注释</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>版权</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>创建者</translation>
    </message>
    <message>
        <source>Save to file</source>
        <translation>保存到文件</translation>
    </message>
    <message>
        <source>Save to specified file</source>
        <translation>保存到指定文件</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Save to user preset and exit</source>
        <translation>保存为用户预设并退出</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Creating</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>未指定预设名称</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>覆盖预设？</translation>
    </message>
    <message>
        <source>Error during saving of LUT file</source>
        <translation>保存 LUT 文件时出错</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Input levels</source>
        <translation>输入色阶</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>输出色阶</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>选项...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>色阶数</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>平滑</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>阈值</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>自然饱和度</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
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
        <translation>色阶</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>曲线</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>亮度/对比度</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>自然饱和度/饱和度</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>色相/饱和度</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>色彩平衡</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>反相</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>阈值</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>色调分离</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>照片滤镜</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>渐变映射（实底）</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>渐变映射（杂色）</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>可选颜色</translation>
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
        <translation>确定</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>新选区</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>添加到选区</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>从选区减去</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>与选区交叉</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>新选区：形状替换当前选区。拖动选中的区域可移动选区。</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>添加到选区：形状添加到当前选区（按住 Shift）。</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>从选区减去：从当前选区中去掉形状（按住 Alt）。</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>与选区交叉：只保留形状内部的选区部分（按住 Shift 和 Alt）。</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>强度：画笔把经过的颜色拖动多远。</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>强度：每一笔恢复多少原始图像。</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>强度，%</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>羽化</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>羽化：在这么多像素内柔化新选区的边缘。</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>消除锯齿</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>消除锯齿：平滑新选区的边缘。</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>从中心</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>从中心：形状从按下的位置向外扩展。</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>样式</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>样式：自由绘制形状，或按固定宽高比，或按固定大小绘制。</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>正常</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>固定比例</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>固定大小</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>固定比例的宽度，或以像素为单位的固定大小的宽度。</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>高度</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>固定比例的高度，或以像素为单位的固定大小的高度。</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>不允许空的图层数据</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Shadows</source>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>中间调</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>高光</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>保留明度</translation>
    </message>
    <message>
        <source>Cyan Red</source>
        <translation>青色 红色</translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation>绿色 洋红</translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation>洋红 绿色</translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation>蓝色 黄色</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>黄色 蓝色</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;颜色分量&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;更改所选颜色的分量。可以移动滑块，也可以在字段中输入数值。可用的颜色模型：灰度、RGB、CMYK 和 Lab。右键单击可选择颜色模型。</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>选择颜色</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>颜色叠加</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;当前颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;可以在&lt;b&gt;选择颜色&lt;/b&gt;对话框以及&lt;b&gt;颜色&lt;/b&gt;、&lt;b&gt;色板&lt;/b&gt;和&lt;b&gt;色轮&lt;/b&gt;面板中设置当前 (基本) 颜色。&lt;br&gt;也可以使用&lt;b&gt;吸管&lt;/b&gt;工具拾取颜色。</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>颜色描边</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>平滑</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>边界</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击颜色方块可打开“选择颜色”对话框。</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>通道</translation>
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
        <translation>混合颜色带</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>本图层</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>下一图层</translation>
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
        <translation>穿透</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;穿透&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式可用于图层组。在混合模式列表中选择&lt;b&gt;穿透&lt;/b&gt;后，组内的图层会像未编组一样，以通常的方式相互作用，并与下方图层作用。</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;正常&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;当前图层与下方图层之间没有相互作用，上方图层的所有像素照常显示。此模式下只能通过调整不透明度来混合。</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>溶解</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;溶解&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;不透明度低于 100% 时起作用。降低不透明度会随机隐藏上方图层的像素，并在其位置显示下方图层的像素。</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>变暗</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;变暗&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式下上方图层看起来比下方图层暗。上方图层的暗像素保持不变，白色变为透明。</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>正片叠底</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;正片叠底&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层使下方图层变暗。颜色以更浓的方式组合，图像变暗。白色变为透明。</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>颜色加深</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;颜色加深&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式通过将下方图层较暗的像素与上方图层的颜色混合来增加对比度。图层的白色像素变为透明。此模式下的阴影比正片叠底更浓。</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>线性加深</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;线性加深&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;效果类似&lt;b&gt;颜色加深&lt;/b&gt;，但更柔和。</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;深色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;比较上下两个图层的像素，显示较暗的像素。</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>变亮</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;变亮&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式下上方图层较亮的区域替换下方图层较暗的区域。上方图层的亮像素保持不变，黑色像素变为透明。</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>滤色</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;滤色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层根据自身亮度使下方图层变亮。上方图层的黑色变为透明。</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>颜色减淡</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;颜色减淡&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式根据上方图层的颜色降低对比度，使下方图层的图像变亮。上方图层的黑色变为透明。对亮部的效果比滤色更强。</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>线性减淡</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;线性减淡&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;效果类似颜色减淡，但较弱。</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;浅色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;比较上下两个图层的像素，显示较亮的像素。</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>叠加</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;叠加&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式结合正片叠底和滤色的效果，将上方图层与下方图层混合。结果取决于混合图层像素的亮度：下方图层的像素比上方暗时图像变暗（正片叠底），比上方亮时图像变亮（滤色）。</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>柔光</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;柔光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;根据上方图层的亮度使图像变亮。上方图层的像素比中性灰（50%）亮时图像变亮；比中性灰暗时下方图层变暗。上方图层为中性灰（正好 50%）时没有效果。</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>强光</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;强光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;与上一模式类似，上方图层的像素比中性灰暗时图像变暗（正片叠底），比中性灰亮时图像变亮（滤色）。颜色对比度比柔光更高。上方图层为中性灰（正好 50%）时没有效果。</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>线性光</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;线性光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层像素的颜色比 50% 灰亮时，亮度提高使图像变亮。比 50% 灰暗时，亮度降低使图像变暗。上方图层为 50% 灰时没有效果。</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>亮光</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;亮光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层像素的颜色比 50% 灰暗时，对比度提高使图像变暗。比 50% 灰亮时，对比度降低使图像变亮。上方图层为 50% 灰时没有效果。</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>点光</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;点光&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;上方图层像素的颜色比 50% 灰亮时，替换下方图层中较暗的像素，较亮的像素保持不变。比 50% 灰暗时，替换下方图层中较亮的像素，较暗的像素保持不变。此模式可用于添加特殊效果。</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>实色混合</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;实色混合&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;结果像素的颜色由像素颜色值相加得到。任一通道的和达到 255 或以上时取 255，否则取 0。因此所有混合像素的红、绿、蓝通道值都为 0 或 255。像素颜色被替换为纯红、绿、蓝、青、洋红、黄、白或黑，产生色调分离效果。</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差值</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;差值&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式显示两个图层内容之间的色调差。根据上下图层像素的亮度反转颜色。上方图层为白色时下方图层的颜色被反转，为黑色时没有变化。</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>排除</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;排除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;与上一模式类似，颜色的反转由上下图层像素的亮度决定。中间颜色的像素显示为灰色，对比度降低。与白色混合会反转下方图层的颜色；与黑色混合没有效果。</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>减去</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;减去&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式下，最终像素颜色由各图层像素颜色值之差决定。相减结果为负时，像素变为黑色。</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>划分</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;划分&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;结果颜色由下方像素的颜色值除以上方像素的颜色值得到。如果把图像的副本叠加到图像上，图像会完全变白。</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;色相&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式下，结果像素具有下方图层的明度和饱和度以及上方图层的色相。</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;饱和度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式下，结果像素使用下方图层的明度和色相以及上方图层的饱和度。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式下，结果像素具有下方图层的明度以及上方图层的色相和饱和度。此模式可用于为图像着色。</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>明度</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;明度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此模式下，结果像素取下方图层的色相和饱和度以及上方图层的明度。</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>打开图像</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;打开图像&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮打开要处理的图像。右键单击此按钮可显示最近使用的文件列表。&lt;br&gt;也可以将图像拖到程序的工作区。</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>图像另存为</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;图像另存为&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮打开&lt;b&gt;另存为&lt;/b&gt;对话框，保存处理后的图像。</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;打印&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮打开&lt;b&gt;打印&lt;/b&gt;对话框。</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;帮助&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;帮助文件在安装程序时复制到您的计算机上。&lt;br&gt;按此按钮打开程序的帮助。快捷键为 &lt;b&gt;F1&lt;/b&gt;。</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>关于程序</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;关于程序&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮打开&lt;b&gt;关于&lt;/b&gt;窗口，显示程序的版本和相关信息。</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;应用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮将结果应用到图像并关闭插件。</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;首选项&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮打开&lt;b&gt;首选项&lt;/b&gt;对话框，用于更改程序的选项。</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;运行 &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮用当前设置开始处理图像。 &lt;br&gt;更改其他参数后，需要再次按此按钮，用新设置重新处理图像。</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;取消&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击此按钮关闭插件，不保存更改。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;撤销&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用此按钮撤销上一步操作。可以连续撤销多步操作。</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;重做&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;用此按钮恢复上一步撤销的操作。可以连续恢复多步操作。</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>批处理</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;批处理&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮打开&lt;b&gt;批处理&lt;/b&gt;对话框，自动处理一系列图像。</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>分享</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;分享&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;此按钮可将程序中的图片发布到社交网络。</translation>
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
        <translation>图层 %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>副本</translation>
    </message>
    <message>
        <source>State %1</source>
        <translation>状态 %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>组 %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>选区 %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Empty LUT</source>
        <translation>空 LUT</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>导入 LUT</translation>
    </message>
    <message>
        <source>3D LUT "%1"
already exist, override ?</source>
        <translation>3D LUT“%1”
已存在，是否覆盖？</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
"%1"</source>
        <translation>无法将 LUT 文件复制到：
“%1”</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>导出 LUT</translation>
    </message>
    <message>
        <source>LUT-file already exist</source>
        <translation>LUT 文件已存在</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>不兼容的颜色空间</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>此预设文件适用于其他效果</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>删除自定义预设</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>保存自定义预设</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>取消保存自定义预设</translation>
    </message>
    <message>
        <source>Preset name "%1" reservied</source>
        <translation>预设名称“%1”已被保留</translation>
    </message>
    <message>
        <source>Preset name "%1" already exist, override ?</source>
        <translation>预设“%1”已存在，是否覆盖？</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>投影</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>扩展</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击颜色方块可打开“选择颜色”对话框。</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>斜面</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>浮雕</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>围巾</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击颜色方块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>浮雕</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>阴影不透明度</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>高光不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>平滑</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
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
        <translation>深度</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>边界</translation>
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
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Seek error!</source>
        <translation>定位错误！</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>写入错误！</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>读取错误！</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>不支持的颜色空间！</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>图像太大！</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>不支持的位深度！</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>文件是顺序文件！</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>文件格式错误</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>未知异常</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>文件已损坏！</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>已被用户取消</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>无法创建 JpegFileStruct！</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>图像类型</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>选择要打开的文件</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>选择要打开的一个或多个文件</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>无效的块大小！</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>读取超出文件末尾！</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC 错误！</translation>
    </message>
    <message>
        <source>Unsupported channel type!</source>
        <translation>不支持的通道类型！</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>缺少 &apos;IHDR&apos; 块！</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>缺少 &apos;IDAT&apos; 块！</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>缺少 &apos;IEND&apos; 块！</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>图像宽度为零！</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>图像高度为零！</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>无效的位深度！</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>无效的颜色类型！</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>未知的压缩方法！</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>未知的滤波方法！</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>未知的隔行扫描方法！</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>无效的调色板大小！</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>未知的配置文件压缩方法！</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>读取错误</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>无法创建 PsdFileStruct！</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>不支持的编码：%1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>缺少 &apos;svg&apos; 部分！</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>错误的 TIFF 标签！</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>不支持的压缩：%1</translation>
    </message>
    <message>
        <source>floating point predictor</source>
        <translation>浮点预测器</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>无法创建 TiffFileStruct！</translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Reverse Gradient</source>
        <translation>反向渐变</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>渐变库文件</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>渐变库</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>新建渐变</translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation>是否删除 %1？</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>导出渐变库</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>无法写入文件 %1：
%2.</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>导入渐变库</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>无法读取文件 %1：
%2.</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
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
        <translation>表单</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>新建渐变</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>删除渐变</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>导入库</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>导出库</translation>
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
        <translation>颜色模型</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>粗糙度</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>添加透明度</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>仿色</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>随机种子</translation>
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
        <translation>平滑度</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>使用 Alpha 渐变</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>Original</source>
        <translation>原图</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>处理结果</translation>
    </message>
    <message>
        <source>After</source>
        <translation>之后</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>之前</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击颜色板可在颜色选择对话框中设置发光的颜色。</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>内发光</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>范围</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击颜色板可在颜色选择对话框中设置阴影的颜色。</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>内阴影</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>扩展</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>选择 3D LUT 文件</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>运行(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>帮助(&amp;H)...</translation>
    </message>
    <message>
        <source>ZENFA web-site</source>
        <translation>ZENFA 网站</translation>
    </message>
    <message>
        <source>About ZENFA</source>
        <translation>关于 ZENFA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>首选项...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>%1 主页...</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>英寸</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>points</source>
        <translation>点</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>派卡</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>百分比</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>像素</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>英寸</translation>
    </message>
    <message>
        <source>mm</source>
        <comment>Short</comment>
        <translation>毫米</translation>
    </message>
    <message>
        <source>cm</source>
        <comment>Short</comment>
        <translation>厘米</translation>
    </message>
    <message>
        <source>pt</source>
        <comment>Short</comment>
        <translation>点</translation>
    </message>
    <message>
        <source>pc</source>
        <comment>Short</comment>
        <translation>派卡</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击颜色方块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>外发光</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>范围</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>扩展</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Warming Filter (85)</source>
        <translation>加温滤镜 (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>加温滤镜 (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>加温滤镜 (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>冷却滤镜 (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>冷却滤镜 (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>冷却滤镜 (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>橙色</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>洋红</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>棕褐色</translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation>深红 (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>深蓝 (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>深翠绿 (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>深黄 (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>水下</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>滤镜</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击颜色方块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>明度系数</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>保留明度</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>导出预设</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>导入预设</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>导入前全部删除</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>如果预设名称已被使用</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>重命名并添加</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>用户预设</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>导入预设</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>导出预设</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Interrupt image processing?</source>
        <translation>中断图像处理？</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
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
        <translation>是否保存更改？</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>是否应用更改？</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>是否保存对 %1 的更改？</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>是否将更改应用到 %1？</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>不保存(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>不应用(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>应用(&amp;A)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击颜色方块可打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>光泽</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>反相</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>存储为 BMP：</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>翻转行顺序</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>压缩 (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Quality</source>
        <translation>品质</translation>
    </message>
    <message>
        <source>Save as Jpeg:</source>
        <translation>存储为 JPEG：</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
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
        <translation>压缩</translation>
    </message>
    <message>
        <source>Save as PNG:</source>
        <translation>存储为 PNG：</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>交错</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Save as PSD:</source>
        <translation>存储为 PSD：</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>图层</translation>
    </message>
    <message>
        <source>Editable text and shapes</source>
        <translation>可编辑的文字和形状</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG 品质</translation>
    </message>
    <message>
        <source>Save as TIF:</source>
        <translation>存储为 TIF：</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>压缩</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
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
        <translation>字节顺序</translation>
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
        <translation>像素顺序</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>交错 (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>每通道 (RRGGBB)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Quality</source>
        <translation>品质</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>存储为 WebP：</translation>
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
        <translation>无损</translation>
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
        <translation>存储为 Zenfa 格式：</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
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
        <translation>红色</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>洋红</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>中性色</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>色调</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>洋红</translation>
    </message>
    <message>
        <source>Yallow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>相对</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>形状填充</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>描边</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;颜色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;单击颜色方块打开“选择颜色”对话框。</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>仿色</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>对齐</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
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
        <translation>平滑</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>设置标签模式或分割模式</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>在分割模式下交换视图</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>设置视图背景颜色</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>外部</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ZenfaStyle</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>灰色</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>ModernStyle</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>深色</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>选区命令：反选或取消选区。</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>默认：将工具的所有参数恢复为默认值。</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>减去</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>替换：笔触的选区替换当前选区。</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>添加：笔触扩大选区。选择其他模式时按住 Ctrl 可添加。</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>减去：笔触缩小选区。选择其他模式时按住 Alt 可减去。</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>容差</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>容差：选区从画笔下的颜色按颜色相近程度扩展多远。为 0 时画笔只选择它覆盖的部分。</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>画笔大小</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>画笔大小：以图像像素为单位的画笔直径（在图像中右键单击可打开快速面板）。</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>画笔硬度</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>画笔硬度：画笔中以全强度绘画的部分；其余部分向边缘逐渐减弱。</translation>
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
        <translation>形状图层设置</translation>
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
        <translation>询问、警告或消息</translation>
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
        <translation>导航器</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;导航器&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 在这里可以浏览和缩放图像。方框显示图像窗口中当前可见的部分。拖动方框可查看图像的其他部分。使用滑块或 &lt;b&gt;+&lt;/b&gt; 和 &lt;b&gt;-&lt;/b&gt; 按钮缩放图像。下拉菜单提供一些常用的缩放比例。</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>适合图像</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>缩小比例</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>放大比例</translation>
    </message>
</context>
<context>
    <name>Zenfa::GPU::GPUWidget</name>
    <message>
        <source>
Please send the log file "ZENFA.log" to %1 so that we can help.
</source>
        <translation>
请将日志文件 "ZENFA.log" 发送到 %1，以便我们提供帮助。
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>显卡 &lt;%1&gt; 不具备所需的功能：
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> 纹理尺寸太小：%1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> 混合级数不足：%1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> 不支持的纹理格式：%1
</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>无法初始化硬件加速：
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>未找到 3D 图形加速器。
</translation>
    </message>
</context>
</TS>
