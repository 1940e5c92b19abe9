<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Selección rectangular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Arrastre sobre la imagen para seleccionar un área rectangular. Mantenga pulsada Mayús para añadir a la selección y Alt para quitar de ella.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Selección elíptica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Arrastre sobre la imagen para seleccionar un área elíptica. Mantenga pulsada Mayús para añadir a la selección y Alt para quitar de ella.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Selección a mano alzada&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Mantenga pulsado el botón del ratón y dibuje el contorno del área que desea seleccionar; al soltar el botón el contorno se cierra.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Selección poligonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Haga clic para fijar las esquinas del área que desea seleccionar; haga doble clic o clic en la primera esquina para cerrar el contorno.</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dedo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Arrastre sobre el resultado para difuminar la textura en la dirección del trazo.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Herramienta Mano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Arrastre la imagen para mover su parte visible en la ventana de imagen.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Herramienta Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Haga clic en la imagen para acercarla y Alt+clic para alejarla; arrastre un marco para acercar esa parte.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Guardar imagen</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selección rápida</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Siguiente herramienta de selección</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Borrador de selección</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleccionar</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de restauración</translation>
    </message>
    <message>
        <source>Hand</source>
        <translation>Mano</translation>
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
        <translation>Notificaciones</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>Muestra las noticias de ZENFA. El botón parpadea mientras haya noticias que aún no ha visto.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Bajo el panel de ajustes</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Bajo la ventana de imagen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala de la interfaz</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema de la interfaz</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Zoom inicial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Encajar en la vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Archivos recientes</translation>
    </message>
    <message>
        <source>Selection Mode</source>
        <translation>Visualización de la selección</translation>
    </message>
    <message>
        <source>"Marching ants"</source>
        <translation>«Hormigas en marcha»</translation>
    </message>
    <message>
        <source>Filled with color</source>
        <translation>Rellena de color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panel de ayuda</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear el panel de control</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Instalación</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Arrastre este archivo a la carpeta Plugins de Photoshop o Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Error opening texture library</source>
        <translation>Error al abrir la biblioteca de texturas</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Error al cargar los datos de imagen de la aplicación anfitriona</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Error al devolver los datos de imagen a la aplicación anfitriona</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selección</translation>
    </message>
    <message>
        <source>Read error of file:
 %1</source>
        <translation>Error de lectura del archivo:
 %1</translation>
    </message>
    <message>
        <source>The file is not a gray image:
 %1</source>
        <translation>El archivo no es una imagen en escala de grises:
 %1</translation>
    </message>
    <message>
        <source>No selection for save.</source>
        <translation>No hay ninguna selección para guardar.</translation>
    </message>
    <message>
        <source>Invalid type of map data.</source>
        <translation>Tipo de datos de máscara no válido.</translation>
    </message>
    <message>
        <source>Write error of file:
 %1</source>
        <translation>Error de escritura del archivo:
 %1</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Primeros pasos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 1. Marque el área que desea cambiar con las herramientas de selección de la izquierda.&lt;br&gt; 2. Elija una textura de la biblioteca o un color liso.&lt;br&gt; 3. Ajuste la escala, el ángulo, la luz y el tono.&lt;br&gt; 4. Pulse Ejecutar para ver el resultado y Aplicar para llevarlo a la imagen.&lt;br&gt;&lt;br&gt; Deje el ratón sobre cualquier control para leer lo que hace.</translation>
    </message>
    <message>
        <source>textureAngleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ángulo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Gira la textura en el área seleccionada.</translation>
    </message>
    <message>
        <source>textureScaleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Escala&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Agranda o reduce el dibujo de la textura.</translation>
    </message>
    <message>
        <source>MasterColorizeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Colorear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Cuánto se tiñe la textura con el color de al lado.</translation>
    </message>
    <message>
        <source>MasterColorButtonTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Color de tinte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; El color con el que se tiñe la textura. Haga clic en él y después en la imagen o en un color para tomar ese color.</translation>
    </message>
    <message>
        <source>textureImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Textura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; La textura en uso. Haga doble clic en ella para elegir otra de la biblioteca.</translation>
    </message>
    <message>
        <source>lightShadeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Arrastre el punto para fijar la dirección de la que llega la luz.</translation>
    </message>
    <message>
        <source>textureBrightTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Brillo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Hace el resultado más claro o más oscuro.</translation>
    </message>
    <message>
        <source>miscBalanceTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Profundidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Cuánto del sombreado de la imagen conserva el resultado.</translation>
    </message>
    <message>
        <source>miscPowerCurveTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Deformación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Cuánto se curva la textura con el sombreado de la imagen.</translation>
    </message>
    <message>
        <source>ViewImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ventana de imagen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Marque el área que desea cambiar con las herramientas de la izquierda. Ejecutar muestra el resultado en la pestaña Procesado; Original muestra la imagen tal como llegó.</translation>
    </message>
    <message>
        <source>File not found. Perhaps it was deleted or renamed.</source>
        <translation>Archivo no encontrado. Quizá se eliminó o se le cambió el nombre.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Select Eraser</source>
        <translation>Borrador de selección</translation>
    </message>
    <message>
        <source>Load selection</source>
        <translation>Cargar selección</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>Carga desde un archivo una selección guardada antes.</translation>
    </message>
    <message>
        <source>Save selection</source>
        <translation>Guardar selección</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>Guarda la selección actual en un archivo para cargarla de nuevo más tarde.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selección rápida</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>Pinte sobre un área: la selección crece hacia las partes de color parecido.</translation>
    </message>
    <message>
        <source>TIP_SelectEraser</source>
        <translation>Borrador de selección</translation>
    </message>
    <message>
        <source>HELP_SelectEraser</source>
        <translation>Pinte sobre un área seleccionada para quitar de la selección sus partes de color parecido.</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Dedo</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de restauración</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>Pinte para recuperar la imagen original donde no debe verse el resultado.</translation>
    </message>
    <message>
        <source>WorkTextureTEXT</source>
        <translation>Rellena la selección con una textura que sigue el sombreado de la imagen.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textura</translation>
    </message>
    <message>
        <source>WorkColorTEXT</source>
        <translation>Rellena la selección con un color liso que conserva el sombreado de la imagen.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Colorear</translation>
    </message>
    <message>
        <source>Repetition</source>
        <translation>Repetición</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Reflejo</translation>
    </message>
    <message>
        <source>viewGridTEXT</source>
        <translation>Haga clic en un color de la cuadrícula para tomarlo.</translation>
    </message>
    <message>
        <source>frendlyColorTEXT</source>
        <translation>Haga clic en uno de los colores que combinan con el actual para tomarlo.</translation>
    </message>
    <message>
        <source>MonoColorBoxTEXT</source>
        <translation>El color actual. Haga doble clic en él para elegir otro en el cuadro de diálogo de color.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brillo</translation>
    </message>
    <message>
        <source>Deepness</source>
        <translation>Profundidad</translation>
    </message>
    <message>
        <source>Warping</source>
        <translation>Deformación</translation>
    </message>
    <message>
        <source>ButtonAllResetTEXT</source>
        <translation>Devuelve todos los parámetros a su valor predeterminado.</translation>
    </message>
    <message>
        <source>Reset to Default Settings</source>
        <translation>Restablecer valores</translation>
    </message>
</context>
<context>
    <name>PostSurfUIClass</name>
    <message>
        <source>Repetition</source>
        <translation>Repetición</translation>
    </message>
    <message>
        <source>page_Face Repetition</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Repetición&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; La textura se coloca en mosaico, una tesela tras otra.</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Reflejo</translation>
    </message>
    <message>
        <source>page_Face Reflection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Reflejo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Una de cada dos teselas de la textura se refleja, de modo que sus bordes se unen sin costura.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Please wait...</source>
        <translation>Espere...</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Error al cargar los datos de imagen de la aplicación anfitriona</translation>
    </message>
    <message>
        <source>Error loading selection from host application</source>
        <translation>Error al cargar la selección de la aplicación anfitriona</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Error al devolver los datos de imagen a la aplicación anfitriona</translation>
    </message>
</context>
<context>
    <name>SlaveProcess</name>
    <message>
        <source>RPC Error</source>
        <translation>Error de RPC</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>Tessellor</name>
    <message>
        <source>Not enough memory to process the image...</source>
        <translation>No hay memoria suficiente para procesar la imagen...</translation>
    </message>
    <message>
        <source>Texture scale is not valid...</source>
        <translation>La escala de la textura no es válida...</translation>
    </message>
    <message>
        <source>Texture image is too small...</source>
        <translation>La imagen de textura es demasiado pequeña...</translation>
    </message>
    <message>
        <source>Scaled texture image is too small...</source>
        <translation>La imagen de textura escalada es demasiado pequeña...</translation>
    </message>
    <message>
        <source>Source image is not loaded...</source>
        <translation>La imagen de origen no está cargada...</translation>
    </message>
    <message>
        <source>Texture image is not selected...</source>
        <translation>No se ha elegido ninguna imagen de textura...</translation>
    </message>
    <message>
        <source>Select mask is not presented...</source>
        <translation>No hay máscara de selección...</translation>
    </message>
    <message>
        <source>The texture path is too long to be kept with the filter&apos;s parameters. Please move the texture to a shorter path.</source>
        <translation>La ruta de la textura es demasiado larga para guardarse con los parámetros del filtro. Mueva la textura a una ruta más corta.</translation>
    </message>
</context>
<context>
    <name>TexturePrew</name>
    <message>
        <source>Image size must be not less 50x50 px.</source>
        <translation>La imagen debe medir al menos 50x50 px.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Quick Selection</source>
        <translation>Selección rápida</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Selección rectangular</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Selección elíptica</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Selección a mano alzada</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Selección poligonal</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Borrador de selección</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de restauración</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Dedo</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Herramienta Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Herramienta Zoom</translation>
    </message>
</context>
<context>
    <name>ZipLibrary</name>
    <message>
        <source>Animals</source>
        <translation>Animales</translation>
    </message>
    <message>
        <source>Fabrics</source>
        <translation>Telas</translation>
    </message>
    <message>
        <source>Leather</source>
        <translation>Cuero</translation>
    </message>
    <message>
        <source>Metal</source>
        <translation>Metal</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Papel</translation>
    </message>
    <message>
        <source>Stone</source>
        <translation>Piedra</translation>
    </message>
    <message>
        <source>Wood</source>
        <translation>Madera</translation>
    </message>
</context>
<context>
    <name>ZipViewUiClass</name>
    <message>
        <source>Library</source>
        <translation>Biblioteca</translation>
    </message>
    <message>
        <source>My textures</source>
        <translation>Mis texturas</translation>
    </message>
    <message>
        <source>Folder not found. Perhaps it was deleted or renamed.</source>
        <translation>Carpeta no encontrada. Quizá se eliminó o se le cambió el nombre.</translation>
    </message>
    <message>
        <source>Load user texture</source>
        <translation>Cargar textura propia</translation>
    </message>
    <message>
        <source>Return to parameter panel</source>
        <translation>Volver al panel de parámetros</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Rescan the folder</source>
        <translation>Volver a explorar la carpeta</translation>
    </message>
</context>
</TS>
