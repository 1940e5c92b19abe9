<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Параметры автоматической коррекции цвета</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Алгоритмы</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Усилить монохромный контраст</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Усилить контраст по каналам</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Целевые цвета &amp;&amp; отсечение</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Отсечение теней</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Отсечение светов</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Сохранить по умолчанию</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Восстановить значения по умолчанию</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Окрашивание</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Контраст</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Режим сплайна</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Режим карандаша</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сгладить</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Параметры...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Красные</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Жёлтые</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Зелёные</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Голубые</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Синие</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Пурпурные</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Цветовой тон</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Яркость</translation>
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
        <translation>Экспорт LUT</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>Импорт LUT</translation>
    </message>
    <message>
        <source>Delete LUT</source>
        <translation>Удалить LUT</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
</context>
<context>
    <name>Adj_LUTedit_UIClass</name>
    <message>
        <source>Minimum</source>
        <translation>Минимум</translation>
    </message>
    <message>
        <source>Very Low</source>
        <translation>Очень низкое</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкое</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычное</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Среднее</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокое</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Максимум</translation>
    </message>
    <message>
        <source>LUT Editor</source>
        <translation>Редактор LUT</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Имя файла:</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Заголовок</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>1D Curves</source>
        <translation>1D-кривые</translation>
    </message>
    <message>
        <source>3D Cube</source>
        <translation>3D-куб</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D:</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>Размер таблицы кривой</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D:</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>Размер куба</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>Все каналы</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>To null</source>
        <translation>Обнулить</translation>
    </message>
    <message>
        <source>Reset to null data</source>
        <translation>Сбросить к нулевым данным</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Восстановить</translation>
    </message>
    <message>
        <source>Restore of source data</source>
        <translation>Восстановить исходные данные</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Пространство</translation>
    </message>
    <message>
        <source>Sectors</source>
        <translation>Секторы</translation>
    </message>
    <message>
        <source>Circles</source>
        <translation>Круги</translation>
    </message>
    <message>
        <source>Reset to null data (on current tab)</source>
        <translation>Сбросить к нулевым данным (текущая вкладка)</translation>
    </message>
    <message>
        <source>Restore of source data (on current tab)</source>
        <translation>Восстановить исходные данные (текущая вкладка)</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Комментарии</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Авторские права</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>Создано</translation>
    </message>
    <message>
        <source>Save to file</source>
        <translation>Сохранить в файл</translation>
    </message>
    <message>
        <source>Save to specified file</source>
        <translation>Сохранить в указанный файл</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Save to user preset and exit</source>
        <translation>Сохранить как пользовательский набор и выйти</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Creating</source>
        <translation>Создание</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>Имя набора не указано</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>Перезаписать набор?</translation>
    </message>
    <message>
        <source>Error during saving of LUT file</source>
        <translation>Ошибка при сохранении файла LUT</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Input levels</source>
        <translation>Входные уровни</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Выходные уровни</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Параметры...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>Уровни</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Сглаживание</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Порог</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>Красочность</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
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
        <translation>Уровни</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Кривые</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Яркость/Контрастность</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>Красочность/Насыщенность</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Цветовой тон/Насыщенность</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>Цветовой баланс</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Инверсия</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Порог</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Постеризация</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Черно-белое</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>Фотофильтр</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>Карта градиента (непрерывная)</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>Карта градиента (шумовая)</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>Выборочная коррекция цвета</translation>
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
        <translation>ОК</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Новое выделение</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Добавить к выделению</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Вычесть из выделения</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Пересечь с выделением</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>Новое выделение: фигура заменяет текущее выделение. Перетащите выделенную область, чтобы переместить выделение.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>Добавить к выделению: фигура добавляется к текущему выделению (удерживайте Shift).</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>Вычесть из выделения: фигура удаляется из текущего выделения (удерживайте Alt).</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>Пересечь с выделением: остаётся только часть выделения внутри фигуры (удерживайте Shift и Alt).</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>Сила: как далеко кисть тянет цвета, по которым проходит.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>Сила: какую долю исходного изображения возвращает каждый мазок.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Сила, %</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Растушёвка</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>Растушёвка: смягчает край нового выделения на указанное число пикселей.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Сглаживание: сглаживает край нового выделения.</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Из центра</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Из центра: фигура растёт от точки, где вы нажали кнопку.</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Стиль</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Стиль: рисовать фигуру свободно, с заданным соотношением ширины и высоты или заданного размера.</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Заданные пропорции</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Заданный размер</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Ширина для заданных пропорций или заданного размера в пикселях.</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Высота для заданных пропорций или заданного размера в пикселях.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Пустые данные слоя недопустимы</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Shadows</source>
        <translation>Тени</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>Средние тона</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Света</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Сохранять яркость</translation>
    </message>
    <message>
        <source>Cyan Red</source>
        <translation>Голубой Красный</translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation>Зелёный Пурпурный</translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation>Пурпурный Зелёный</translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation>Синий Жёлтый</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>Жёлтый Синий</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Компоненты цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Измените компоненты выбранного цвета. Можно двигать ползунки или вводить числовые значения в поля. Доступные цветовые модели: оттенки серого, RGB, CMYK и Lab. Щёлкните правой кнопкой, чтобы выбрать цветовую модель.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Выбор цвета</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Наложение цвета</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Текущий цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Текущий (основной) цвет можно задать в диалоговом окне &lt;b&gt;Выбор цвета&lt;/b&gt;, а также на панелях &lt;b&gt;Цвет&lt;/b&gt;, &lt;b&gt;Образцы&lt;/b&gt; и &lt;b&gt;Цветовой круг&lt;/b&gt;.&lt;br&gt;Цвет можно также взять инструментом &lt;b&gt;Пипетка&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Цветная обводка</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сгладить</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Граница</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветной квадрат, чтобы открыть диалоговое окно выбора цвета.</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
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
        <translation>Наложить, если</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Этот слой</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Подлежащий слой</translation>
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
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Пропустить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Этот режим можно выбрать для группы слоёв. Если в списке режимов наложения выбран режим &lt;b&gt;Пропустить&lt;/b&gt;, слои группы взаимодействуют друг с другом и с нижележащими слоями обычным образом, как будто они не сгруппированы.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Обычный&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Активный и нижний слои никак не взаимодействуют, то есть все пиксели верхнего слоя отображаются как обычно. Смешения в этом режиме можно добиться только изменением непрозрачности.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Затухание</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Затухание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Действует, когда непрозрачность меньше 100%. При уменьшении непрозрачности случайные пиксели верхнего слоя скрываются, и на их месте видны пиксели нижнего слоя.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Затемнение</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Затемнение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме верхний слой выглядит темнее нижнего. Тёмные пиксели верхнего слоя не меняются, а белый цвет становится прозрачным.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Умножение</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Умножение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Верхний слой затемняет нижний. Цвета смешиваются так, что становятся плотнее. Изображение темнеет. Белый цвет становится прозрачным.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Затемнение основы</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Затемнение основы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме контраст повышается за счёт смешения более тёмных пикселей нижнего слоя с цветом верхнего слоя. Белые пиксели слоя становятся прозрачными. Тени в этом режиме насыщеннее, чем при Умножении.</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Линейный затемнитель</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Линейный затемнитель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Действует как &lt;b&gt;Затемнение основы&lt;/b&gt;, но мягче.</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Темнее</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Темнее&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сравнивает пиксели верхнего и нижнего слоёв и показывает более тёмные.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Замена светлым</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Замена светлым&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме светлые области верхнего слоя заменяют более тёмные области нижнего слоя. Светлые пиксели верхнего слоя не меняются, а чёрные становятся прозрачными.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Экран</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Экран&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Верхний слой осветляет нижний в зависимости от своей яркости. Чёрный цвет верхнего слоя становится прозрачным.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Осветление основы</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Осветление основы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме изображение нижнего слоя осветляется за счёт снижения контраста по цвету верхнего слоя. Чёрный цвет верхнего слоя становится прозрачным. На светлые области он действует ещё сильнее, чем режим Экран.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Линейный осветлитель</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Линейный осветлитель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Действует как Осветление основы, но слабее.</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Светлее</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Светлее&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сравнивает пиксели верхнего и нижнего слоёв и показывает более светлые.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Перекрытие</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Перекрытие&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Этот режим сочетает действие режимов Умножение и Экран, смешивая верхний слой с нижним. Результат зависит от яркости пикселей смешиваемых слоёв: если пиксели нижнего слоя темнее пикселей верхнего, изображение темнеет (Умножение), если светлее — светлеет (Экран).</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Мягкий свет</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Мягкий свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Изображение осветляется в зависимости от яркости верхнего слоя. Если пиксели верхнего слоя светлее нейтрального серого (50%), изображение осветляется; если темнее нейтрального серого, нижний слой затемняется. Если верхний слой нейтрально-серый (ровно 50%), ничего не меняется.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Жёсткий свет</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Жёсткий свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Как и в предыдущем режиме, изображение затемняется (Умножение), если пиксели верхнего слоя темнее нейтрального серого, и осветляется (Экран), если светлее. Контраст цветов выше, чем в режиме Мягкий свет. Если верхний слой нейтрально-серый (ровно 50%), ничего не меняется.</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Линейный свет</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Линейный свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если цвет пикселя верхнего слоя светлее 50% серого, изображение осветляется за счёт повышения яркости. Если темнее 50% серого, изображение затемняется за счёт понижения яркости. Если верхний слой 50% серый, ничего не меняется.</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Яркий свет</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Яркий свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если цвет пикселя верхнего слоя темнее 50% серого, изображение затемняется за счёт повышения контраста. Если светлее 50% серого, изображение осветляется за счёт понижения контраста. Если верхний слой 50% серый, ничего не меняется.</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Точечный свет</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Точечный свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если цвет пикселя верхнего слоя светлее 50% серого, более тёмные пиксели нижнего слоя заменяются, а более светлые не меняются. Если темнее 50% серого, заменяются более светлые пиксели нижнего слоя, а более тёмные не меняются. Режим подходит для специальных эффектов.</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Жёсткое смешение</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Жёсткое смешение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Цвет итогового пикселя получается сложением цветовых значений пикселей. Если сумма в каком-либо канале равна 255 или больше, ему присваивается 255, иначе 0. Поэтому у всех смешанных пикселей значения красного, зелёного и синего каналов равны 0 или 255. Цвета пикселей заменяются чистыми красным, зелёным, синим, голубым, пурпурным, жёлтым, белым или чёрным, что даёт эффект постеризации.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Разница</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Разница&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Этот режим показывает тональную разницу между содержимым двух слоёв. Цвета инвертируются в зависимости от яркости пикселей верхнего и нижнего слоёв. Если верхний слой белый, цвета нижнего слоя инвертируются, если чёрный — ничего не меняется.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Исключение</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Исключение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Как и в предыдущем режиме, инверсия цвета определяется яркостью пикселей верхнего и нижнего слоёв. Пиксели промежуточных цветов становятся серыми, контраст снижается. Смешение с белым инвертирует цвета нижнего слоя, смешение с чёрным ничего не меняет.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Вычитание</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Вычитание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме итоговый цвет пикселя определяется разностью цветовых значений пикселей слоёв. Если разность отрицательна, пиксель становится чёрным.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Разделить</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Разделить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Итоговый цвет получается делением цветовых значений нижних пикселей на цветовые значения верхних. Если наложить на изображение его копию, оно станет полностью белым.</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Цветовой тон</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Цветовой тон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме итоговые пиксели получают яркость и насыщенность нижнего слоя и цветовой тон верхнего слоя.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Насыщенность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме итоговые пиксели получают яркость и цветовой тон нижнего слоя и насыщенность верхнего слоя.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цветность</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Цветность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме итоговые пиксели сохраняют яркость нижнего слоя и получают цветовой тон и насыщенность верхнего слоя. Режим подходит для тонирования изображений.</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Яркость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме итоговые пиксели получают цветовой тон и насыщенность нижнего слоя и яркость верхнего слоя.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Открыть изображение</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Открыть изображение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает изображение для обработки. Щелчок правой кнопкой мыши показывает список недавних файлов.&lt;br&gt;Изображение можно также перетащить в рабочую область программы.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Сохранить изображение как</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сохранить изображение как&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает диалог &lt;b&gt;Сохранить как&lt;/b&gt; для сохранения обработанного изображения.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Печать&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает диалог &lt;b&gt;Печать&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Справка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Файлы справки копируются на компьютер при установке программы.&lt;br&gt;Нажмите эту кнопку, чтобы открыть справку программы. Горячая клавиша — &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;О программе&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает окно &lt;b&gt;О программе&lt;/b&gt; с версией программы и сведениями о ней.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Применить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка применяет результат к изображению и закрывает плагин.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Настройки&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает диалог &lt;b&gt;Настройки&lt;/b&gt; для изменения параметров программы.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Выполнить &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка запускает обработку изображения с текущими настройками. &lt;br&gt;Если вы изменили другие параметры, нажмите кнопку ещё раз, чтобы обработать изображение с новыми настройками.</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Отмена&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку, чтобы закрыть плагин без сохранения изменений.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Отменить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка отменяет последнюю операцию. Можно отменить несколько операций подряд.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Повторить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка возвращает последнюю отменённую операцию. Можно вернуть несколько операций подряд.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Пакетная обработка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает диалог &lt;b&gt;Пакетная обработка&lt;/b&gt; для автоматической обработки серии изображений.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Поделиться</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Поделиться&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кнопка позволяет публиковать изображения из программы в социальных сетях.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Слой %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>копия</translation>
    </message>
    <message>
        <source>State %1</source>
        <translation>Состояние %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Группа %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Выделение %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Empty LUT</source>
        <translation>Пустая LUT</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>Импорт LUT</translation>
    </message>
    <message>
        <source>3D LUT "%1"
already exist, override ?</source>
        <translation>3D LUT «%1»
уже существует, перезаписать?</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
"%1"</source>
        <translation>Ошибка копирования файла LUT в:
«%1»</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>Экспорт LUT</translation>
    </message>
    <message>
        <source>LUT-file already exist</source>
        <translation>LUT-файл уже существует</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Несовместимое цветовое пространство</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Пользовательский</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>Файл наборов настроек предназначен для другого эффекта</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Удалить пользовательский набор настроек</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Сохранить пользовательский набор настроек</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Отменить сохранение пользовательского набора настроек</translation>
    </message>
    <message>
        <source>Preset name "%1" reservied</source>
        <translation>Имя набора настроек «%1» зарезервировано</translation>
    </message>
    <message>
        <source>Preset name "%1" already exist, override ?</source>
        <translation>Набор настроек «%1» уже существует. Заменить?</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Тень</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветной квадрат, чтобы открыть диалоговое окно выбора цвета.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Скос</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Тиснение</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Шарф</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветной квадрат, чтобы открыть диалоговое окно выбора цвета.</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Тиснение</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Непрозрачность тени</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Непрозрачность подсветки</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сгладить</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Глубина</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Граница</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Seek error!</source>
        <translation>Ошибка позиционирования!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Ошибка записи!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Ошибка чтения!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Неподдерживаемое цветовое пространство!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>Изображение слишком велико!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Неподдерживаемая глубина цвета!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Не удаётся открыть файл</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Файл последовательный!</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Неверный формат файла</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Неизвестное исключение</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Файл повреждён!</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Отменено пользователем</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Не удаётся создать JpegFileStruct!</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Типы изображений</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Выберите файл для открытия</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Выберите один или несколько файлов для открытия</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Недопустимый размер блока!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Чтение за концом файла!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Ошибка CRC!</translation>
    </message>
    <message>
        <source>Unsupported channel type!</source>
        <translation>Неподдерживаемый тип канала!</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>Отсутствует блок &apos;IHDR&apos;!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Отсутствует блок &apos;IDAT&apos;!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Отсутствует блок &apos;IEND&apos;!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Ширина изображения равна нулю!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Высота изображения равна нулю!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Недопустимая глубина цвета!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Недопустимый тип цвета!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Неизвестный метод сжатия!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Неизвестный метод фильтрации!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Неизвестный метод чересстрочности!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Недопустимый размер палитры!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Неизвестный метод сжатия профиля!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Ошибка чтения</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Не удаётся создать PsdFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>Неподдерживаемая кодировка: %1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>Отсутствует раздел &apos;svg&apos;!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Неверный тег TIFF!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Неподдерживаемое сжатие: %1</translation>
    </message>
    <message>
        <source>floating point predictor</source>
        <translation>предиктор с плавающей точкой</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Не удаётся создать TiffFileStruct!</translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Reverse Gradient</source>
        <translation>Обратить градиент</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>Файлы библиотеки градиентов</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>Библиотека градиентов</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Новый градиент</translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation>Удалить %1?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>Экспорт библиотеки градиентов</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Не удаётся записать файл %1:
%2.</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>Импорт библиотеки градиентов</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Не удаётся прочитать файл %1:
%2.</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Позиция</translation>
    </message>
</context>
<context>
    <name>GradientLibrary</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Новый градиент</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>Удалить градиент</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>Импорт библиотеки</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>Экспорт библиотеки</translation>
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
        <translation>Цветовая модель</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Шероховатость</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>Добавить прозрачность</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Дизеринг</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>Случайное начальное число</translation>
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
        <translation>Гладкость</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>Использовать градиент альфы</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>Original</source>
        <translation>Оригинал</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Обработка</translation>
    </message>
    <message>
        <source>After</source>
        <translation>После</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>До</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветную пластину, чтобы задать цвет свечения в диалоговом окне выбора цвета.</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Внутреннее свечение</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветную пластину, чтобы задать цвет тени в диалоговом окне выбора цвета.</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Внутренняя тень</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>Выберите файл 3D LUT</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Выполнить</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;справка...</translation>
    </message>
    <message>
        <source>ZENFA web-site</source>
        <translation>Веб-сайт ZENFA</translation>
    </message>
    <message>
        <source>About ZENFA</source>
        <translation>О программе ZENFA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Настройки...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти из</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Домашняя страница %1...</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>пиксели</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>дюймы</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>points</source>
        <translation>пункты</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>пики</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>проценты</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>пикс</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>дюйм</translation>
    </message>
    <message>
        <source>mm</source>
        <comment>Short</comment>
        <translation>мм</translation>
    </message>
    <message>
        <source>cm</source>
        <comment>Short</comment>
        <translation>см</translation>
    </message>
    <message>
        <source>pt</source>
        <comment>Short</comment>
        <translation>пт</translation>
    </message>
    <message>
        <source>pc</source>
        <comment>Short</comment>
        <translation>пк</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветной квадрат, чтобы открыть диалоговое окно выбора цвета.</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Внешнее свечение</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Warming Filter (85)</source>
        <translation>Тёплый фильтр (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>Тёплый фильтр (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>Тёплый фильтр (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>Холодный фильтр (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>Холодный фильтр (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>Холодный фильтр (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Красный</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Оранжевый</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Жёлтый</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Зелёный</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Голубой</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Синий</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Фиолетовый</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Пурпурный</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Сепия</translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation>Глубокий красный (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>Глубокий синий (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>Глубокий изумрудный (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>Глубокий жёлтый (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>Под водой</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фильтр</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветной квадрат, чтобы открыть диалоговое окно выбора цвета.</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>Коэффициент яркости</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Сохранять яркость</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>наборы настроек</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Наборы настроек</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>Экспорт набора настроек</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>Импорт набора настроек</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Удалить все перед импортом</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Если имя набора настроек уже занято</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Переименовать и добавить</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>Пользовательские наборы настроек</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Импорт наборов настроек</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Экспорт наборов настроек</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Interrupt image processing?</source>
        <translation>Прервать обработку изображения?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Применить изменения?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Сохранить изменения в %1?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Применить изменения к %1?</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Не сохранять</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Не применять</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Применить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветной квадрат, чтобы открыть диалоговое окно выбора цвета.</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Глянец</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Инвертировать</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>Сохранить как BMP:</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Обратный порядок строк</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Сжатие (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
    </message>
    <message>
        <source>Save as Jpeg:</source>
        <translation>Сохранить как JPEG:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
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
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>Save as PNG:</source>
        <translation>Сохранить как PNG:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Чересстрочный</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Save as PSD:</source>
        <translation>Сохранить как PSD:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
    </message>
    <message>
        <source>Editable text and shapes</source>
        <translation>Редактируемые текст и фигуры</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>JPEG Quality</source>
        <translation>Качество JPEG</translation>
    </message>
    <message>
        <source>Save as TIF:</source>
        <translation>Сохранить как TIF:</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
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
        <translation>Порядок байтов</translation>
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
        <translation>Порядок пикселей</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Чередование (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>По каналам (RRGGBB)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>Сохранить как WebP:</translation>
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
        <translation>Без потерь</translation>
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
        <translation>Сохранить в формате Zenfa:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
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
        <translation>Красные</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Жёлтые</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Зелёные</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Голубые</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Синие</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Пурпурные</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Белые</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>Нейтральные</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Чёрные</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Тон</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Голубой</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Пурпурный</translation>
    </message>
    <message>
        <source>Yallow</source>
        <translation>Жёлтый</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Чёрный</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>Относительно</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Заливка фигуры</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Обводка</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог Выбор цвета.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Дизеринг</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Выровнять</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Выбрать режим вкладок или разделения</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Поменять виды местами в режиме разделения</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Выбрать цвет фона вида</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Внутри</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Снаружи</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ZenfaStyle</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Серая</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Тёмная</translation>
    </message>
    <message>
        <source>ModernStyle</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Тёмная</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>Команды выделения: инвертировать выделение или снять его.</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>По умолчанию: возвращает все параметры инструмента к значениям по умолчанию.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Вычитание</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>Заменить: выделение мазка заменяет текущее выделение.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>Добавить: мазок добавляет к выделению. Удерживайте Ctrl, чтобы добавлять при другом выбранном режиме.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>Вычесть: мазок вычитает из выделения. Удерживайте Alt, чтобы вычитать при другом выбранном режиме.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Допуск</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>Допуск: насколько далеко по цвету выделение распространяется от цвета под кистью. При 0 кисть выделяет только то, что покрывает.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Размер кисти</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>Размер кисти: диаметр кисти в пикселях изображения (щелчок правой кнопкой по изображению открывает быструю панель).</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Жёсткость кисти</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>Жёсткость кисти: доля кисти, которая рисует в полную силу; остальное плавно гаснет к краю.</translation>
    </message>
    <message>
        <source>A</source>
        <comment>angle</comment>
        <translation>У</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Настройки слоя-фигуры</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Вопрос, предупреждение или сообщение</translation>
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
        <translation>Навигатор</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Навигатор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Здесь можно перемещаться по изображению и менять его масштаб. Рамка показывает часть изображения, видимую сейчас в окне изображения. Перетащите рамку, чтобы увидеть другие части изображения. Масштаб меняется ползунком или кнопками &lt;b&gt;+&lt;/b&gt; и &lt;b&gt;-&lt;/b&gt;. В выпадающем меню есть часто используемые коэффициенты.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>По размеру</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Уменьшить масштаб</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Увеличить масштаб</translation>
    </message>
</context>
<context>
    <name>Zenfa::GPU::GPUWidget</name>
    <message>
        <source>
Please send the log file "ZENFA.log" to %1 so that we can help.
</source>
        <translation>
Пожалуйста, отправьте файл журнала "ZENFA.log" по адресу %1, чтобы мы могли помочь.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Видеокарта &lt;%1&gt; не поддерживает нужные возможности:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Слишком малый размер текстуры: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Недостаточно стадий смешения: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Неподдерживаемый формат текстуры: %1
</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Не удаётся запустить аппаратное ускорение:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>3D-ускоритель не найден.
</translation>
    </message>
</context>
</TS>
