<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rechteckige Auswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Ziehen Sie über das Bild, um einen rechteckigen Bereich auszuwählen. Halten Sie die Umschalttaste gedrückt, um zur Auswahl hinzuzufügen, Alt, um davon abzuziehen.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elliptische Auswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Ziehen Sie über das Bild, um einen elliptischen Bereich auszuwählen. Halten Sie die Umschalttaste gedrückt, um zur Auswahl hinzuzufügen, Alt, um davon abzuziehen.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Freihand-Auswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Halten Sie die Maustaste gedrückt und zeichnen Sie den Umriss des auszuwählenden Bereichs; beim Loslassen schließt sich der Umriss.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Polygon-Auswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Klicken Sie, um die Ecken des auszuwählenden Bereichs zu setzen; ein Doppelklick oder ein Klick auf die erste Ecke schließt den Umriss.</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Wischfinger&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Ziehen Sie über das Ergebnis, um die Textur in Richtung des Strichs zu verwischen.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hand-Werkzeug&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Ziehen Sie das Bild, um seinen sichtbaren Teil im Bildfenster zu verschieben.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Zoom-Werkzeug&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Klicken Sie ins Bild, um es zu vergrößern, mit Alt-Klick verkleinern Sie es; ziehen Sie einen Rahmen, um auf diesen Teil zu zoomen.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Schnellauswahl</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Nächstes Auswahlwerkzeug</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Auswahl-Radierer</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Wiederherstellungspinsel</translation>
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
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>Zeigt die Neuigkeiten von ZENFA. Die Schaltfläche blinkt, solange es ungelesene Neuigkeiten gibt.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Unter dem Einstellungsbereich</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Unter dem Bildfenster</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Oberflächengröße</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Oberflächendesign</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Anfangszoom</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>In Ansicht einpassen</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Zuletzt verwendete Dateien</translation>
    </message>
    <message>
        <source>Selection Mode</source>
        <translation>Auswahlanzeige</translation>
    </message>
    <message>
        <source>"Marching ants"</source>
        <translation>„Ameisenlinie“</translation>
    </message>
    <message>
        <source>Filled with color</source>
        <translation>Mit Farbe gefüllt</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hinweisbereich</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bedienleiste fixieren</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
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
        <translation>Bitte ziehen Sie diese Datei in den Ordner Plugins von Photoshop oder Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Error opening texture library</source>
        <translation>Fehler beim Öffnen der Texturbibliothek</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Fehler beim Laden der Bilddaten aus dem Hostprogramm</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Fehler beim Zurückschreiben der Bilddaten in das Hostprogramm</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Read error of file:
 %1</source>
        <translation>Lesefehler in der Datei:
 %1</translation>
    </message>
    <message>
        <source>The file is not a gray image:
 %1</source>
        <translation>Die Datei ist kein Graustufenbild:
 %1</translation>
    </message>
    <message>
        <source>No selection for save.</source>
        <translation>Keine Auswahl zum Speichern.</translation>
    </message>
    <message>
        <source>Invalid type of map data.</source>
        <translation>Ungültiger Typ der Maskendaten.</translation>
    </message>
    <message>
        <source>Write error of file:
 %1</source>
        <translation>Schreibfehler in der Datei:
 %1</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Erste Schritte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 1. Markieren Sie den zu ändernden Bereich mit den Auswahlwerkzeugen links.&lt;br&gt; 2. Wählen Sie eine Textur aus der Bibliothek oder eine einfache Farbe.&lt;br&gt; 3. Stellen Sie Skalierung, Winkel, Licht und Ton ein.&lt;br&gt; 4. Drücken Sie Ausführen, um das Ergebnis zu sehen, und Anwenden, um es ins Bild zu übernehmen.&lt;br&gt;&lt;br&gt; Halten Sie die Maus über ein Bedienelement, um zu lesen, was es tut.</translation>
    </message>
    <message>
        <source>textureAngleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Winkel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Dreht die Textur im ausgewählten Bereich.</translation>
    </message>
    <message>
        <source>textureScaleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Skalierung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Vergrößert oder verkleinert das Muster der Textur.</translation>
    </message>
    <message>
        <source>MasterColorizeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Färben&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Wie stark die Textur mit der Farbe daneben eingefärbt wird.</translation>
    </message>
    <message>
        <source>MasterColorButtonTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tönungsfarbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Die Farbe, mit der die Textur eingefärbt wird. Klicken Sie darauf und dann ins Bild oder auf eine Farbe, um diese Farbe zu übernehmen.</translation>
    </message>
    <message>
        <source>textureImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Textur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Die verwendete Textur. Doppelklicken Sie darauf, um eine andere aus der Bibliothek zu wählen.</translation>
    </message>
    <message>
        <source>lightShadeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Ziehen Sie den Punkt, um die Richtung des Lichteinfalls festzulegen.</translation>
    </message>
    <message>
        <source>textureBrightTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Helligkeit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Macht das Ergebnis heller oder dunkler.</translation>
    </message>
    <message>
        <source>miscBalanceTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tiefe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Wie viel von der Schattierung des Bildes das Ergebnis behält.</translation>
    </message>
    <message>
        <source>miscPowerCurveTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Verzerrung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Wie stark sich die Textur mit der Schattierung des Bildes biegt.</translation>
    </message>
    <message>
        <source>ViewImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bildfenster&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Markieren Sie den zu ändernden Bereich mit den Werkzeugen links. Ausführen zeigt das Ergebnis auf der Registerkarte Bearbeitung; Original zeigt das Bild, wie es geliefert wurde.</translation>
    </message>
    <message>
        <source>File not found. Perhaps it was deleted or renamed.</source>
        <translation>Datei nicht gefunden. Vielleicht wurde sie gelöscht oder umbenannt.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Select Eraser</source>
        <translation>Auswahl-Radierer</translation>
    </message>
    <message>
        <source>Load selection</source>
        <translation>Auswahl laden</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>Lädt eine früher gespeicherte Auswahl aus einer Datei.</translation>
    </message>
    <message>
        <source>Save selection</source>
        <translation>Auswahl speichern</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>Speichert die aktuelle Auswahl in einer Datei, um sie später wieder zu laden.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Schnellauswahl</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>Malen Sie über einen Bereich: Die Auswahl wächst auf die Teile ähnlicher Farbe.</translation>
    </message>
    <message>
        <source>TIP_SelectEraser</source>
        <translation>Auswahl-Radierer</translation>
    </message>
    <message>
        <source>HELP_SelectEraser</source>
        <translation>Malen Sie über einen ausgewählten Bereich, um seine Teile ähnlicher Farbe aus der Auswahl zu nehmen.</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Wischfinger</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Wiederherstellungspinsel</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>Malen Sie, um das Originalbild dort zurückzuholen, wo das Ergebnis nicht erscheinen soll.</translation>
    </message>
    <message>
        <source>WorkTextureTEXT</source>
        <translation>Füllt die Auswahl mit einer Textur, die der Schattierung des Bildes folgt.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textur</translation>
    </message>
    <message>
        <source>WorkColorTEXT</source>
        <translation>Füllt die Auswahl mit einer einfachen Farbe, die die Schattierung des Bildes behält.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Färben</translation>
    </message>
    <message>
        <source>Repetition</source>
        <translation>Wiederholung</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Spiegelung</translation>
    </message>
    <message>
        <source>viewGridTEXT</source>
        <translation>Klicken Sie auf eine Farbe des Rasters, um sie zu übernehmen.</translation>
    </message>
    <message>
        <source>frendlyColorTEXT</source>
        <translation>Klicken Sie auf eine der zur aktuellen passenden Farben, um sie zu übernehmen.</translation>
    </message>
    <message>
        <source>MonoColorBoxTEXT</source>
        <translation>Die aktuelle Farbe. Doppelklicken Sie darauf, um im Farbdialog eine andere zu wählen.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Deepness</source>
        <translation>Tiefe</translation>
    </message>
    <message>
        <source>Warping</source>
        <translation>Verzerrung</translation>
    </message>
    <message>
        <source>ButtonAllResetTEXT</source>
        <translation>Setzt alle Parameter auf ihre Standardwerte zurück.</translation>
    </message>
    <message>
        <source>Reset to Default Settings</source>
        <translation>Standardeinstellungen</translation>
    </message>
</context>
<context>
    <name>PostSurfUIClass</name>
    <message>
        <source>Repetition</source>
        <translation>Wiederholung</translation>
    </message>
    <message>
        <source>page_Face Repetition</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Wiederholung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Die Textur wird Kachel an Kachel nebeneinander gelegt.</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Spiegelung</translation>
    </message>
    <message>
        <source>page_Face Reflection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Spiegelung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Jede zweite Kachel der Textur wird gespiegelt, sodass ihre Ränder ohne Naht aneinanderstoßen.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Please wait...</source>
        <translation>Bitte warten...</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Fehler beim Laden der Bilddaten aus dem Hostprogramm</translation>
    </message>
    <message>
        <source>Error loading selection from host application</source>
        <translation>Fehler beim Laden der Auswahl aus dem Hostprogramm</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Fehler beim Zurückschreiben der Bilddaten in das Hostprogramm</translation>
    </message>
</context>
<context>
    <name>SlaveProcess</name>
    <message>
        <source>RPC Error</source>
        <translation>RPC-Fehler</translation>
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
        <translation>Nicht genug Speicher für die Bildbearbeitung...</translation>
    </message>
    <message>
        <source>Texture scale is not valid...</source>
        <translation>Die Texturskalierung ist ungültig...</translation>
    </message>
    <message>
        <source>Texture image is too small...</source>
        <translation>Das Texturbild ist zu klein...</translation>
    </message>
    <message>
        <source>Scaled texture image is too small...</source>
        <translation>Das skalierte Texturbild ist zu klein...</translation>
    </message>
    <message>
        <source>Source image is not loaded...</source>
        <translation>Das Ausgangsbild ist nicht geladen...</translation>
    </message>
    <message>
        <source>Texture image is not selected...</source>
        <translation>Es ist kein Texturbild gewählt...</translation>
    </message>
    <message>
        <source>Select mask is not presented...</source>
        <translation>Es ist keine Auswahlmaske vorhanden...</translation>
    </message>
    <message>
        <source>The texture path is too long to be kept with the filter&apos;s parameters. Please move the texture to a shorter path.</source>
        <translation>Der Pfad der Textur ist zu lang, um mit den Parametern des Filters gespeichert zu werden. Bitte verschieben Sie die Textur in einen kürzeren Pfad.</translation>
    </message>
</context>
<context>
    <name>TexturePrew</name>
    <message>
        <source>Image size must be not less 50x50 px.</source>
        <translation>Das Bild muss mindestens 50x50 px groß sein.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Quick Selection</source>
        <translation>Schnellauswahl</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Rechteckige Auswahl</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Elliptische Auswahl</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Freihand-Auswahl</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Polygon-Auswahl</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Auswahl-Radierer</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Wiederherstellungspinsel</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Wischfinger</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand-Werkzeug</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom-Werkzeug</translation>
    </message>
</context>
<context>
    <name>ZipLibrary</name>
    <message>
        <source>Animals</source>
        <translation>Tiere</translation>
    </message>
    <message>
        <source>Fabrics</source>
        <translation>Stoffe</translation>
    </message>
    <message>
        <source>Leather</source>
        <translation>Leder</translation>
    </message>
    <message>
        <source>Metal</source>
        <translation>Metall</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Papier</translation>
    </message>
    <message>
        <source>Stone</source>
        <translation>Stein</translation>
    </message>
    <message>
        <source>Wood</source>
        <translation>Holz</translation>
    </message>
</context>
<context>
    <name>ZipViewUiClass</name>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>My textures</source>
        <translation>Meine Texturen</translation>
    </message>
    <message>
        <source>Folder not found. Perhaps it was deleted or renamed.</source>
        <translation>Ordner nicht gefunden. Vielleicht wurde er gelöscht oder umbenannt.</translation>
    </message>
    <message>
        <source>Load user texture</source>
        <translation>Eigene Textur laden</translation>
    </message>
    <message>
        <source>Return to parameter panel</source>
        <translation>Zurück zu den Parametern</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Rescan the folder</source>
        <translation>Ordner neu einlesen</translation>
    </message>
</context>
</TS>
