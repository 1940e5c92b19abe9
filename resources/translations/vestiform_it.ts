<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Selezione rettangolare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Trascinate sull&apos;immagine per selezionare un&apos;area rettangolare. Tenete premuto Maiusc per aggiungere alla selezione, Alt per sottrarre.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Selezione ellittica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Trascinate sull&apos;immagine per selezionare un&apos;area ellittica. Tenete premuto Maiusc per aggiungere alla selezione, Alt per sottrarre.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Selezione a mano libera&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Tenete premuto il pulsante del mouse e disegnate il contorno dell&apos;area da selezionare; rilasciando il pulsante il contorno si chiude.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Selezione poligonale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Fate clic per fissare gli angoli dell&apos;area da selezionare; un doppio clic o un clic sul primo angolo chiude il contorno.</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sfumino&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Trascinate sul risultato per spalmare la texture nella direzione del tratto.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Strumento Mano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Trascinate l&apos;immagine per spostarne la parte visibile nella finestra immagine.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Strumento Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Fate clic sull&apos;immagine per ingrandirla, Alt+clic per ridurla; trascinate una cornice per ingrandire quella parte.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Esegui</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Salva immagine</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla operazione</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selezione rapida</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Strumento di selezione successivo</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Gomma selezione</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleziona</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverti selezione</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pennello di ripristino</translation>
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
        <translation>Notifiche</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>Mostra le novità di ZENFA. Il pulsante lampeggia finché ci sono novità non ancora viste.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sotto il pannello impostazioni</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sotto la finestra immagine</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Nascondi</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Scala dell&apos;interfaccia</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema dell&apos;interfaccia</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Zoom iniziale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Adatta alla vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>File recenti</translation>
    </message>
    <message>
        <source>Selection Mode</source>
        <translation>Visualizzazione selezione</translation>
    </message>
    <message>
        <source>"Marching ants"</source>
        <translation>«Formiche in marcia»</translation>
    </message>
    <message>
        <source>Filled with color</source>
        <translation>Riempita di colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Pannello suggerimenti</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Blocca il pannello di controllo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Installazione</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Trascinare questo file nella cartella Plugins di Photoshop o Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Error opening texture library</source>
        <translation>Errore nell&apos;apertura della libreria di texture</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Errore nel caricamento dei dati dell&apos;immagine dall&apos;applicazione ospite</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Errore nella restituzione dei dati dell&apos;immagine all&apos;applicazione ospite</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selezione</translation>
    </message>
    <message>
        <source>Read error of file:
 %1</source>
        <translation>Errore di lettura del file:
 %1</translation>
    </message>
    <message>
        <source>The file is not a gray image:
 %1</source>
        <translation>Il file non è un&apos;immagine in scala di grigi:
 %1</translation>
    </message>
    <message>
        <source>No selection for save.</source>
        <translation>Nessuna selezione da salvare.</translation>
    </message>
    <message>
        <source>Invalid type of map data.</source>
        <translation>Tipo di dati della maschera non valido.</translation>
    </message>
    <message>
        <source>Write error of file:
 %1</source>
        <translation>Errore di scrittura del file:
 %1</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Per iniziare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 1. Marcate l&apos;area da modificare con gli strumenti di selezione a sinistra.&lt;br&gt; 2. Scegliete una texture dalla libreria, o un colore pieno.&lt;br&gt; 3. Impostate scala, angolo, luce e tono.&lt;br&gt; 4. Premete Esegui per vedere il risultato, e Applica per portarlo nell&apos;immagine.&lt;br&gt;&lt;br&gt; Tenete il mouse su un controllo per leggere che cosa fa.</translation>
    </message>
    <message>
        <source>textureAngleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Angolo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Ruota la texture nell&apos;area selezionata.</translation>
    </message>
    <message>
        <source>textureScaleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Scala&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Ingrandisce o riduce il motivo della texture.</translation>
    </message>
    <message>
        <source>MasterColorizeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Colora&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Quanto la texture viene tinta con il colore accanto.</translation>
    </message>
    <message>
        <source>MasterColorButtonTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Colore di tinta&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Il colore con cui la texture viene tinta. Fateci clic, poi fate clic sull&apos;immagine o su un colore per prendere quel colore.</translation>
    </message>
    <message>
        <source>textureImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Texture&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; La texture in uso. Fateci doppio clic per sceglierne un&apos;altra dalla libreria.</translation>
    </message>
    <message>
        <source>lightShadeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luce&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Trascinate il punto per impostare la direzione da cui arriva la luce.</translation>
    </message>
    <message>
        <source>textureBrightTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luminosità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Rende il risultato più chiaro o più scuro.</translation>
    </message>
    <message>
        <source>miscBalanceTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Profondità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Quanta parte dell&apos;ombreggiatura dell&apos;immagine conserva il risultato.</translation>
    </message>
    <message>
        <source>miscPowerCurveTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Deformazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Quanto la texture si piega con l&apos;ombreggiatura dell&apos;immagine.</translation>
    </message>
    <message>
        <source>ViewImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Finestra immagine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Marcate l&apos;area da modificare con gli strumenti a sinistra. Esegui mostra il risultato nella scheda Elaborazione; Originale mostra l&apos;immagine come è arrivata.</translation>
    </message>
    <message>
        <source>File not found. Perhaps it was deleted or renamed.</source>
        <translation>File non trovato. Forse è stato eliminato o rinominato.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Select Eraser</source>
        <translation>Gomma selezione</translation>
    </message>
    <message>
        <source>Load selection</source>
        <translation>Carica selezione</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>Carica da un file una selezione salvata in precedenza.</translation>
    </message>
    <message>
        <source>Save selection</source>
        <translation>Salva selezione</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>Salva la selezione corrente in un file, per caricarla di nuovo in seguito.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selezione rapida</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>Dipingete su un&apos;area: la selezione si estende alle parti di colore simile.</translation>
    </message>
    <message>
        <source>TIP_SelectEraser</source>
        <translation>Gomma selezione</translation>
    </message>
    <message>
        <source>HELP_SelectEraser</source>
        <translation>Dipingete su un&apos;area selezionata per togliere dalla selezione le sue parti di colore simile.</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Sfumino</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pennello di ripristino</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>Dipingete per riportare l&apos;immagine originale dove il risultato non deve comparire.</translation>
    </message>
    <message>
        <source>WorkTextureTEXT</source>
        <translation>Riempie la selezione con una texture che segue l&apos;ombreggiatura dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Texture</translation>
    </message>
    <message>
        <source>WorkColorTEXT</source>
        <translation>Riempie la selezione con un colore pieno che conserva l&apos;ombreggiatura dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Colora</translation>
    </message>
    <message>
        <source>Repetition</source>
        <translation>Ripetizione</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Riflessione</translation>
    </message>
    <message>
        <source>viewGridTEXT</source>
        <translation>Fate clic su un colore della griglia per prenderlo.</translation>
    </message>
    <message>
        <source>frendlyColorTEXT</source>
        <translation>Fate clic su uno dei colori che si abbinano a quello corrente per prenderlo.</translation>
    </message>
    <message>
        <source>MonoColorBoxTEXT</source>
        <translation>Il colore corrente. Fateci doppio clic per sceglierne un altro nella finestra dei colori.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Deepness</source>
        <translation>Profondità</translation>
    </message>
    <message>
        <source>Warping</source>
        <translation>Deformazione</translation>
    </message>
    <message>
        <source>ButtonAllResetTEXT</source>
        <translation>Riporta ogni parametro al valore predefinito.</translation>
    </message>
    <message>
        <source>Reset to Default Settings</source>
        <translation>Ripristina impostazioni predefinite</translation>
    </message>
</context>
<context>
    <name>PostSurfUIClass</name>
    <message>
        <source>Repetition</source>
        <translation>Ripetizione</translation>
    </message>
    <message>
        <source>page_Face Repetition</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ripetizione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; La texture viene affiancata, una piastrella dopo l&apos;altra.</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Riflessione</translation>
    </message>
    <message>
        <source>page_Face Reflection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Riflessione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Una piastrella della texture su due viene specchiata, così che i bordi si uniscano senza giunture.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Please wait...</source>
        <translation>Attendere...</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Errore nel caricamento dei dati dell&apos;immagine dall&apos;applicazione ospite</translation>
    </message>
    <message>
        <source>Error loading selection from host application</source>
        <translation>Errore nel caricamento della selezione dall&apos;applicazione ospite</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Errore nella restituzione dei dati dell&apos;immagine all&apos;applicazione ospite</translation>
    </message>
</context>
<context>
    <name>SlaveProcess</name>
    <message>
        <source>RPC Error</source>
        <translation>Errore RPC</translation>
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
        <translation>Memoria insufficiente per elaborare l&apos;immagine...</translation>
    </message>
    <message>
        <source>Texture scale is not valid...</source>
        <translation>La scala della texture non è valida...</translation>
    </message>
    <message>
        <source>Texture image is too small...</source>
        <translation>L&apos;immagine della texture è troppo piccola...</translation>
    </message>
    <message>
        <source>Scaled texture image is too small...</source>
        <translation>L&apos;immagine della texture scalata è troppo piccola...</translation>
    </message>
    <message>
        <source>Source image is not loaded...</source>
        <translation>L&apos;immagine di origine non è caricata...</translation>
    </message>
    <message>
        <source>Texture image is not selected...</source>
        <translation>Nessuna immagine di texture scelta...</translation>
    </message>
    <message>
        <source>Select mask is not presented...</source>
        <translation>Nessuna maschera di selezione presente...</translation>
    </message>
    <message>
        <source>The texture path is too long to be kept with the filter&apos;s parameters. Please move the texture to a shorter path.</source>
        <translation>Il percorso della texture è troppo lungo per essere conservato con i parametri del filtro. Spostate la texture in un percorso più breve.</translation>
    </message>
</context>
<context>
    <name>TexturePrew</name>
    <message>
        <source>Image size must be not less 50x50 px.</source>
        <translation>L&apos;immagine deve misurare almeno 50x50 px.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Quick Selection</source>
        <translation>Selezione rapida</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Selezione rettangolare</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Selezione ellittica</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Selezione a mano libera</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Selezione poligonale</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Gomma selezione</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pennello di ripristino</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Sfumino</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Strumento Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Strumento Zoom</translation>
    </message>
</context>
<context>
    <name>ZipLibrary</name>
    <message>
        <source>Animals</source>
        <translation>Animali</translation>
    </message>
    <message>
        <source>Fabrics</source>
        <translation>Tessuti</translation>
    </message>
    <message>
        <source>Leather</source>
        <translation>Pelle</translation>
    </message>
    <message>
        <source>Metal</source>
        <translation>Metallo</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Carta</translation>
    </message>
    <message>
        <source>Stone</source>
        <translation>Pietra</translation>
    </message>
    <message>
        <source>Wood</source>
        <translation>Legno</translation>
    </message>
</context>
<context>
    <name>ZipViewUiClass</name>
    <message>
        <source>Library</source>
        <translation>Libreria</translation>
    </message>
    <message>
        <source>My textures</source>
        <translation>Le mie texture</translation>
    </message>
    <message>
        <source>Folder not found. Perhaps it was deleted or renamed.</source>
        <translation>Cartella non trovata. Forse è stata eliminata o rinominata.</translation>
    </message>
    <message>
        <source>Load user texture</source>
        <translation>Carica texture personale</translation>
    </message>
    <message>
        <source>Return to parameter panel</source>
        <translation>Torna al pannello dei parametri</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Cartella</translation>
    </message>
    <message>
        <source>Rescan the folder</source>
        <translation>Rileggi la cartella</translation>
    </message>
</context>
</TS>
