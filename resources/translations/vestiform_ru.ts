<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Прямоугольное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Протяните по изображению, чтобы выделить прямоугольную область. Удерживайте Shift, чтобы добавить к выделению, Alt — чтобы вычесть из него.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Овальное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Протяните по изображению, чтобы выделить эллиптическую область. Удерживайте Shift, чтобы добавить к выделению, Alt — чтобы вычесть из него.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Свободное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Удерживая кнопку мыши, обведите контур выделяемой области; при отпускании кнопки контур замыкается.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Многоугольное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Щелчками задайте углы выделяемой области; двойной щелчок или щелчок по первому углу замыкает контур.</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Палец&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Проведите по результату, чтобы размазать текстуру в направлении мазка.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Рука&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Перетащите изображение, чтобы сдвинуть его видимую часть в окне изображения.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Масштаб&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Щелчок по изображению увеличивает его, Alt+щелчок уменьшает; обведите рамку, чтобы увеличить эту часть.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Сохранить изображение</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Увеличить масштаб</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Уменьшить масштаб</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Быстрое выделение</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Следующий инструмент выделения</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Ластик выделения</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Снять выделение</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Инвертировать выделение</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Восстанавливающая кисть</translation>
    </message>
    <message>
        <source>Hand</source>
        <translation>Рука</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Масштаб</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Уведомления</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>Показывает новости ZENFA. Кнопка мигает, пока есть непросмотренные новости.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Под панелью настроек</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Под окном изображения</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Масштаб интерфейса</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Тема интерфейса</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Начальный масштаб</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>По размеру окна</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Недавние файлы</translation>
    </message>
    <message>
        <source>Selection Mode</source>
        <translation>Показ выделения</translation>
    </message>
    <message>
        <source>"Marching ants"</source>
        <translation>«Марширующие муравьи»</translation>
    </message>
    <message>
        <source>Filled with color</source>
        <translation>Заливка цветом</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Панель подсказок</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Закрепить панель управления</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Установка</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Перетащите этот файл в папку Plugins программы Photoshop или Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Error opening texture library</source>
        <translation>Ошибка открытия библиотеки текстур</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Ошибка загрузки изображения из основной программы</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Ошибка передачи изображения в основную программу</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Выделение</translation>
    </message>
    <message>
        <source>Read error of file:
 %1</source>
        <translation>Ошибка чтения файла:
 %1</translation>
    </message>
    <message>
        <source>The file is not a gray image:
 %1</source>
        <translation>Файл не является изображением в оттенках серого:
 %1</translation>
    </message>
    <message>
        <source>No selection for save.</source>
        <translation>Нет выделения для сохранения.</translation>
    </message>
    <message>
        <source>Invalid type of map data.</source>
        <translation>Недопустимый тип данных маски.</translation>
    </message>
    <message>
        <source>Write error of file:
 %1</source>
        <translation>Ошибка записи файла:
 %1</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;С чего начать&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 1. Отметьте изменяемую область инструментами выделения слева.&lt;br&gt; 2. Выберите текстуру из библиотеки или сплошной цвет.&lt;br&gt; 3. Настройте масштаб, угол, свет и тон.&lt;br&gt; 4. Нажмите Выполнить, чтобы увидеть результат, и Применить, чтобы перенести его в изображение.&lt;br&gt;&lt;br&gt; Наведите мышь на любой элемент, чтобы прочитать, что он делает.</translation>
    </message>
    <message>
        <source>textureAngleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Угол&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Поворачивает текстуру в выделенной области.</translation>
    </message>
    <message>
        <source>textureScaleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Размер&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Увеличивает или уменьшает рисунок текстуры.</translation>
    </message>
    <message>
        <source>MasterColorizeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Окраска&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Насколько сильно текстура окрашивается цветом рядом.</translation>
    </message>
    <message>
        <source>MasterColorButtonTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Цвет тонирования&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Цвет, которым окрашивается текстура. Щёлкните по нему, затем по изображению или по цвету, чтобы взять этот цвет.</translation>
    </message>
    <message>
        <source>textureImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Текстура&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Используемая текстура. Дважды щёлкните по ней, чтобы выбрать другую из библиотеки.</translation>
    </message>
    <message>
        <source>lightShadeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Перетащите точку, чтобы задать направление, откуда падает свет.</translation>
    </message>
    <message>
        <source>textureBrightTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Яркость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Делает результат светлее или темнее.</translation>
    </message>
    <message>
        <source>miscBalanceTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Глубина&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Какую часть светотени изображения сохраняет результат.</translation>
    </message>
    <message>
        <source>miscPowerCurveTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Деформация&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Насколько сильно текстура изгибается по светотени изображения.</translation>
    </message>
    <message>
        <source>ViewImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Окно изображения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Отметьте изменяемую область инструментами слева. Выполнить показывает результат на вкладке Обработка; Оригинал показывает изображение в исходном виде.</translation>
    </message>
    <message>
        <source>File not found. Perhaps it was deleted or renamed.</source>
        <translation>Файл не найден. Возможно, он удалён или переименован.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Select Eraser</source>
        <translation>Ластик выделения</translation>
    </message>
    <message>
        <source>Load selection</source>
        <translation>Загрузить выделение</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>Загружает из файла сохранённое ранее выделение.</translation>
    </message>
    <message>
        <source>Save selection</source>
        <translation>Сохранить выделение</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>Сохраняет текущее выделение в файл, чтобы загрузить его позже.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Быстрое выделение</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>Проведите по области: выделение расширится на части похожего цвета.</translation>
    </message>
    <message>
        <source>TIP_SelectEraser</source>
        <translation>Ластик выделения</translation>
    </message>
    <message>
        <source>HELP_SelectEraser</source>
        <translation>Проведите по выделенной области, чтобы убрать из выделения её части похожего цвета.</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Палец</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Восстанавливающая кисть</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>Проведите кистью, чтобы вернуть исходное изображение там, где результата быть не должно.</translation>
    </message>
    <message>
        <source>WorkTextureTEXT</source>
        <translation>Заполняет выделение текстурой, которая следует светотени изображения.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Текстура</translation>
    </message>
    <message>
        <source>WorkColorTEXT</source>
        <translation>Заполняет выделение сплошным цветом, сохраняющим светотень изображения.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Окраска</translation>
    </message>
    <message>
        <source>Repetition</source>
        <translation>Повторение</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Отражение</translation>
    </message>
    <message>
        <source>viewGridTEXT</source>
        <translation>Щёлкните по цвету сетки, чтобы взять его.</translation>
    </message>
    <message>
        <source>frendlyColorTEXT</source>
        <translation>Щёлкните по одному из цветов, сочетающихся с текущим, чтобы взять его.</translation>
    </message>
    <message>
        <source>MonoColorBoxTEXT</source>
        <translation>Текущий цвет. Дважды щёлкните по нему, чтобы выбрать другой в диалоге цвета.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Deepness</source>
        <translation>Глубина</translation>
    </message>
    <message>
        <source>Warping</source>
        <translation>Деформация</translation>
    </message>
    <message>
        <source>ButtonAllResetTEXT</source>
        <translation>Возвращает все параметры к значениям по умолчанию.</translation>
    </message>
    <message>
        <source>Reset to Default Settings</source>
        <translation>Сбросить настройки</translation>
    </message>
</context>
<context>
    <name>PostSurfUIClass</name>
    <message>
        <source>Repetition</source>
        <translation>Повторение</translation>
    </message>
    <message>
        <source>page_Face Repetition</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Повторение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Текстура укладывается рядами, плитка за плиткой.</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Отражение</translation>
    </message>
    <message>
        <source>page_Face Reflection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Отражение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Каждая вторая плитка текстуры зеркально отражается, так что края стыкуются без шва.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Please wait...</source>
        <translation>Подождите...</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Ошибка загрузки изображения из основной программы</translation>
    </message>
    <message>
        <source>Error loading selection from host application</source>
        <translation>Ошибка загрузки выделения из основной программы</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Ошибка передачи изображения в основную программу</translation>
    </message>
</context>
<context>
    <name>SlaveProcess</name>
    <message>
        <source>RPC Error</source>
        <translation>Ошибка RPC</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>Tessellor</name>
    <message>
        <source>Not enough memory to process the image...</source>
        <translation>Недостаточно памяти для обработки изображения...</translation>
    </message>
    <message>
        <source>Texture scale is not valid...</source>
        <translation>Недопустимый масштаб текстуры...</translation>
    </message>
    <message>
        <source>Texture image is too small...</source>
        <translation>Изображение текстуры слишком мало...</translation>
    </message>
    <message>
        <source>Scaled texture image is too small...</source>
        <translation>Масштабированное изображение текстуры слишком мало...</translation>
    </message>
    <message>
        <source>Source image is not loaded...</source>
        <translation>Исходное изображение не загружено...</translation>
    </message>
    <message>
        <source>Texture image is not selected...</source>
        <translation>Изображение текстуры не выбрано...</translation>
    </message>
    <message>
        <source>Select mask is not presented...</source>
        <translation>Маска выделения отсутствует...</translation>
    </message>
    <message>
        <source>The texture path is too long to be kept with the filter&apos;s parameters. Please move the texture to a shorter path.</source>
        <translation>Путь к текстуре слишком длинный, чтобы сохранить его в параметрах фильтра. Переместите текстуру в папку с более коротким путём.</translation>
    </message>
</context>
<context>
    <name>TexturePrew</name>
    <message>
        <source>Image size must be not less 50x50 px.</source>
        <translation>Размер изображения должен быть не менее 50x50 пикс.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Quick Selection</source>
        <translation>Быстрое выделение</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Прямоугольное выделение</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Овальное выделение</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Свободное выделение</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Многоугольное выделение</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Ластик выделения</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Восстанавливающая кисть</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Палец</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Рука</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Масштаб</translation>
    </message>
</context>
<context>
    <name>ZipLibrary</name>
    <message>
        <source>Animals</source>
        <translation>Животные</translation>
    </message>
    <message>
        <source>Fabrics</source>
        <translation>Ткани</translation>
    </message>
    <message>
        <source>Leather</source>
        <translation>Кожа</translation>
    </message>
    <message>
        <source>Metal</source>
        <translation>Металл</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Бумага</translation>
    </message>
    <message>
        <source>Stone</source>
        <translation>Камень</translation>
    </message>
    <message>
        <source>Wood</source>
        <translation>Дерево</translation>
    </message>
</context>
<context>
    <name>ZipViewUiClass</name>
    <message>
        <source>Library</source>
        <translation>Библиотека</translation>
    </message>
    <message>
        <source>My textures</source>
        <translation>Мои текстуры</translation>
    </message>
    <message>
        <source>Folder not found. Perhaps it was deleted or renamed.</source>
        <translation>Папка не найдена. Возможно, она удалена или переименована.</translation>
    </message>
    <message>
        <source>Load user texture</source>
        <translation>Загрузить свою текстуру</translation>
    </message>
    <message>
        <source>Return to parameter panel</source>
        <translation>Вернуться к параметрам</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Rescan the folder</source>
        <translation>Пересканировать папку</translation>
    </message>
</context>
</TS>
