<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Optionen für automatische Farbkorrektur</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algorithmen</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Monochromatischen Kontrast verbessern</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Kontrast pro Kanal verbessern</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Zielfarben &amp;&amp; Beschneidung</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Tiefen beschneiden</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Lichter beschneiden</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Als Standard speichern</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standard wiederherstellen</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Färbung</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Splinemodus</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Stiftmodus</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rottöne</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gelbtöne</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Grüntöne</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cyantöne</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blautöne</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentatöne</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Helligkeit</translation>
    </message>
</context>
<context>
    <name>Adj_LUT3D_UIClass</name>
    <message>
        <source>LUTs</source>
        <translation>LUTs</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>LUT exportieren</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>LUT importieren</translation>
    </message>
    <message>
        <source>Delete LUT</source>
        <translation>LUT löschen</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
</context>
<context>
    <name>Adj_LUTedit_UIClass</name>
    <message>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Very Low</source>
        <translation>Sehr niedrig</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>LUT Editor</source>
        <translation>LUT-Editor</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>1D Curves</source>
        <translation>1D-Kurven</translation>
    </message>
    <message>
        <source>3D Cube</source>
        <translation>3D-Würfel</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D:</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>Größe der Kurventabelle</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D:</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>Würfelgröße</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>Alle Kanäle</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>To null</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset to null data</source>
        <translation>Auf Nulldaten zurücksetzen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Restore of source data</source>
        <translation>Quelldaten wiederherstellen</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Farbraum</translation>
    </message>
    <message>
        <source>Sectors</source>
        <translation>Sektoren</translation>
    </message>
    <message>
        <source>Circles</source>
        <translation>Kreise</translation>
    </message>
    <message>
        <source>Reset to null data (on current tab)</source>
        <translation>Auf Nulldaten zurücksetzen (aktuelle Registerkarte)</translation>
    </message>
    <message>
        <source>Restore of source data (on current tab)</source>
        <translation>Quelldaten wiederherstellen (aktuelle Registerkarte)</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>Erstellt von</translation>
    </message>
    <message>
        <source>Save to file</source>
        <translation>In Datei speichern</translation>
    </message>
    <message>
        <source>Save to specified file</source>
        <translation>In die angegebene Datei speichern</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save to user preset and exit</source>
        <translation>Als Benutzervorgabe speichern und beenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Creating</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>Kein Vorgabename angegeben</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>Vorgabe überschreiben?</translation>
    </message>
    <message>
        <source>Error during saving of LUT file</source>
        <translation>Fehler beim Speichern der LUT-Datei</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Input levels</source>
        <translation>Tonwertspreizung</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Tonwertumfang</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>Stufen</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Glättung</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Schwellenwert</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>Dynamik</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
</context>
<context>
    <name>Adjustment_LUT3D</name>
    <message>
        <source>3D LUTs</source>
        <translation>3D-LUTs</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Tonwertkorrektur</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Gradationskurven</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Helligkeit/Kontrast</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>Dynamik/Sättigung</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Farbton/Sättigung</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>Farbbalance</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwellenwert</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Tontrennung</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Schwarzweiß</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>Fotofilter</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>Verlaufsumsetzung (durchgehend)</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>Verlaufsumsetzung (Rauschen)</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>Selektive Farbkorrektur</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>3D-LUT</translation>
    </message>
</context>
<context>
    <name>Alert</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Neue Auswahl</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Zur Auswahl hinzufügen</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Von Auswahl subtrahieren</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Schnittmenge mit Auswahl</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>Neue Auswahl: Die Form ersetzt die aktuelle Auswahl. Ziehen Sie einen ausgewählten Bereich, um die Auswahl zu verschieben.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>Zur Auswahl hinzufügen: Die Form wird der aktuellen Auswahl hinzugefügt (Umschalttaste gedrückt halten).</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>Von Auswahl subtrahieren: Die Form wird aus der aktuellen Auswahl entfernt (Alt gedrückt halten).</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>Schnittmenge mit Auswahl: Nur der Teil der Auswahl innerhalb der Form bleibt erhalten (Umschalttaste und Alt gedrückt halten).</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>Stärke: wie weit der Pinsel die überstrichenen Farben mitzieht.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>Stärke: wie viel vom Originalbild jeder Strich zurückmalt.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Stärke, %</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Weiche Kante</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>Weiche Kante: macht den Rand der neuen Auswahl über so viele Pixel weich.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Glätten: glättet den Rand der neuen Auswahl.</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Von der Mitte aus</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Von der Mitte aus: Die Form wächst von dem Punkt aus, an dem Sie drücken.</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Art</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Art: Die Form frei zeichnen, mit festem Seitenverhältnis oder in fester Größe.</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Festes Seitenverhältnis</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Feste Größe</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Breite des festen Seitenverhältnisses oder der festen Größe in Pixeln.</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Höhe des festen Seitenverhältnisses oder der festen Größe in Pixeln.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Leere Ebenendaten sind unzulässig</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Shadows</source>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>Mitteltöne</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Luminanz erhalten</translation>
    </message>
    <message>
        <source>Cyan Red</source>
        <translation>Cyan Rot</translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation>Grün Magenta</translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation>Magenta Grün</translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation>Blau Gelb</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>Gelb Blau</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Farbkomponenten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ändern Sie die Komponenten der gewählten Farbe. Sie können die Regler verschieben oder Zahlenwerte in die Felder eingeben. Verfügbare Farbmodelle: Graustufen, RGB, CMYK und Lab. Mit einem Rechtsklick wählen Sie das Farbmodell.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Farbe wählen</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Farbüberlagerung</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Aktuelle Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sie können die aktuelle (Grund-)Farbe im Dialogfeld &lt;b&gt;Farbe auswählen&lt;/b&gt; sowie in den Bedienfeldern &lt;b&gt;Farbe&lt;/b&gt;, &lt;b&gt;Farbfelder&lt;/b&gt; und &lt;b&gt;Farbkreis&lt;/b&gt; festlegen.&lt;br&gt;Sie können die Farbe auch mit dem Werkzeug &lt;b&gt;Pipette&lt;/b&gt; aufnehmen.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Farbkontur</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Rand</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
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
        <translation>Farbbereich</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Diese Ebene</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Darunter liegende Ebene</translation>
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
        <translation>Hindurchwirken</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hindurchwirken&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dieser Modus kann für eine Ebenengruppe gewählt werden. Ist &lt;b&gt;Hindurchwirken&lt;/b&gt; in der Liste der Füllmethoden gewählt, wirken die Ebenen einer Gruppe wie gewohnt aufeinander und auf die Ebenen darunter, als wären sie nicht gruppiert.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zwischen der aktiven und der unteren Ebene findet keine Wechselwirkung statt, alle Pixel der oberen Ebene werden wie gewohnt angezeigt. Eine Mischung lässt sich in diesem Modus nur über die Deckkraft erreichen.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Sprenkeln</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sprenkeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wirkt, wenn die Deckkraft unter 100% liegt. Eine geringere Deckkraft verbirgt zufällig Pixel der oberen Ebene, an ihrer Stelle erscheinen die Pixel der unteren Ebene.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Abdunkeln</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Abdunkeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus wirkt die obere Ebene dunkler als die untere. Dunkle Pixel der oberen Ebene bleiben unverändert, Weiß wird transparent.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplizieren</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Multiplizieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die obere Ebene dunkelt die untere ab. Die Farben werden so kombiniert, dass sie dichter werden. Das Bild wird dunkler. Weiß wird transparent.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Farbig nachbelichten</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Farbig nachbelichten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus wird der Kontrast erhöht, indem die dunkleren Pixel der unteren Ebene mit der Farbe der oberen Ebene gemischt werden. Weiße Pixel der Ebene werden transparent. Die Schatten sind in diesem Modus kräftiger als bei Multiplizieren.</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Linear nachbelichten</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Linear nachbelichten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wirkt wie &lt;b&gt;Farbig nachbelichten&lt;/b&gt;, nur sanfter.</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Dunklere Farbe</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dunklere Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Vergleicht die Pixel der oberen und der unteren Ebene und zeigt jeweils die dunkleren.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aufhellen</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aufhellen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus ersetzen die helleren Bereiche der oberen Ebene dunklere Bereiche der unteren Ebene. Hellere Pixel der oberen Ebene bleiben unverändert, schwarze Pixel werden transparent.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Negativ multiplizieren</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Negativ multiplizieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die obere Ebene hellt die untere je nach ihrer Helligkeit auf. Schwarz auf der oberen Ebene wird transparent.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Farbig abwedeln</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Farbig abwedeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus wird das Bild der unteren Ebene aufgehellt, indem der Kontrast anhand der Farbe der oberen Ebene verringert wird. Schwarz auf der oberen Ebene wird transparent. Auf helle Bereiche wirkt er noch stärker als Negativ multiplizieren.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Linear abwedeln</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Linear abwedeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wirkt wie Farbig abwedeln, nur schwächer.</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Hellere Farbe</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hellere Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Vergleicht die Pixel der oberen und der unteren Ebene und zeigt jeweils die helleren.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Ineinanderkopieren</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ineinanderkopieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dieser Modus verbindet die Wirkung von Multiplizieren und Negativ multiplizieren und mischt die obere Ebene mit der unteren. Das Ergebnis hängt von der Helligkeit der Pixel beider Ebenen ab: Sind die Pixel der unteren Ebene dunkler als die der oberen, wird das Bild dunkler (Multiplizieren), sind sie heller, wird es heller (Negativ multiplizieren).</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Weiches Licht</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Weiches Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Bild wird je nach Helligkeit der oberen Ebene aufgehellt. Sind die Pixel der oberen Ebene heller als neutrales Grau (50%), wird das Bild aufgehellt, sind sie dunkler als neutrales Grau, wird die untere Ebene abgedunkelt. Ist die obere Ebene neutral grau (genau 50%), bleibt alles unverändert.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Hartes Licht</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hartes Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie im vorigen Modus wird das Bild abgedunkelt (Multiplizieren), wenn die Pixel der oberen Ebene dunkler als neutrales Grau sind, und aufgehellt (Negativ multiplizieren), wenn sie heller sind. Der Farbkontrast ist stärker als bei Weiches Licht. Ist die obere Ebene neutral grau (genau 50%), bleibt alles unverändert.</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Lineares Licht</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lineares Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist die Farbe eines Pixels der oberen Ebene heller als 50% Grau, wird das Bild durch höhere Helligkeit aufgehellt. Ist sie dunkler als 50% Grau, wird das Bild durch geringere Helligkeit abgedunkelt. Ist die obere Ebene 50% grau, bleibt alles unverändert.</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Strahlendes Licht</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Strahlendes Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist die Farbe eines Pixels der oberen Ebene dunkler als 50% Grau, wird das Bild durch höheren Kontrast abgedunkelt. Ist sie heller als 50% Grau, wird das Bild durch geringeren Kontrast aufgehellt. Ist die obere Ebene 50% grau, bleibt alles unverändert.</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Lichtpunkt</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lichtpunkt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist die Farbe eines Pixels der oberen Ebene heller als 50% Grau, werden die dunkleren Pixel der unteren Ebene ersetzt und die helleren bleiben unverändert. Ist sie dunkler als 50% Grau, werden die helleren Pixel der unteren Ebene ersetzt und die dunkleren bleiben unverändert. Der Modus eignet sich für Spezialeffekte.</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Hart mischen</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hart mischen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Farbe des Ergebnispixels entsteht durch Addition der Farbwerte der Pixel. Ist die Summe in einem Kanal 255 oder mehr, erhält er den Wert 255, sonst 0. Daher sind die Werte des Rot-, Grün- und Blaukanals aller gemischten Pixel 0 oder 255. Die Pixelfarben werden so durch reines Rot, Grün, Blau, Cyan, Magenta, Gelb, Weiß oder Schwarz ersetzt, es entsteht eine Tontrennung.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Differenz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dieser Modus zeigt den Tonwertunterschied zwischen den Inhalten zweier Ebenen. Die Farben werden je nach Helligkeit der Pixel der oberen und unteren Ebene umgekehrt. Ist die obere Ebene weiß, werden die Farben der unteren Ebene umgekehrt, ist sie schwarz, ändert sich nichts.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Ausschluss</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ausschluss&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie im vorigen Modus bestimmt die Helligkeit der Pixel der oberen und unteren Ebene die Umkehrung der Farben. Pixel mittlerer Farben erscheinen grau, der Kontrast sinkt. Mischen mit Weiß kehrt die Farben der unteren Ebene um, Mischen mit Schwarz bewirkt nichts.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Subtrahieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus ergibt sich die Farbe des Pixels aus der Differenz der Farbwerte der Pixel beider Ebenen. Ist das Ergebnis der Subtraktion negativ, wird das Pixel schwarz.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividieren</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dividieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Ergebnisfarbe entsteht, indem die Farbwerte der unteren Pixel durch die Farbwerte der oberen Pixel geteilt werden. Legt man eine Kopie des Bildes über das Bild, wird es vollständig weiß.</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Farbton&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus erhalten die Ergebnispixel Helligkeit und Sättigung der unteren Ebene und den Farbton der oberen Ebene.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sättigung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus erhalten die Ergebnispixel Helligkeit und Farbton der unteren Ebene und die Sättigung der oberen Ebene.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus erhalten die Ergebnispixel die Helligkeit der unteren Ebene und Farbton und Sättigung der oberen Ebene. Der Modus eignet sich zum Tonen von Bildern.</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminanz</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luminanz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus erhalten die Ergebnispixel Farbton und Sättigung der unteren Ebene und die Helligkeit der oberen Ebene.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bild öffnen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet ein Bild zur Bearbeitung. Ein Rechtsklick auf die Schaltfläche zeigt die Liste der zuletzt verwendeten Dateien.&lt;br&gt;Sie können das Bild auch in den Arbeitsbereich des Programms ziehen.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Bild speichern unter</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bild speichern unter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Speichern unter&lt;/b&gt;, um das bearbeitete Bild zu speichern.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Drucken&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Drucken&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hilfe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Hilfedateien werden bei der Installation des Programms auf Ihren Computer kopiert.&lt;br&gt;Mit dieser Schaltfläche öffnen Sie die Hilfe des Programms. Die Kurztaste ist &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Über das Programm</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Über das Programm&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet das Fenster &lt;b&gt;Über&lt;/b&gt; mit der Version des Programms und Informationen dazu.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Anwenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche wendet das Ergebnis auf das Bild an und schließt das Plugin.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Voreinstellungen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Voreinstellungen&lt;/b&gt;, in dem Sie die Optionen des Programms ändern.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ausführen &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche startet die Bildbearbeitung mit den aktuellen Einstellungen. &lt;br&gt;Wenn Sie andere Parameter ändern, drücken Sie die Schaltfläche erneut, um das Bild mit den neuen Einstellungen zu bearbeiten.</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Abbrechen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf die Schaltfläche, um das Plugin zu schließen, ohne die Änderungen zu speichern.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rückgängig&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit dieser Schaltfläche machen Sie den letzten Vorgang rückgängig. Mehrere Vorgänge nacheinander lassen sich rückgängig machen.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Wiederholen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit dieser Schaltfläche stellen Sie den zuletzt rückgängig gemachten Vorgang wieder her. Mehrere Vorgänge nacheinander lassen sich wiederherstellen.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Stapelverarbeitung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Stapelverarbeitung&lt;/b&gt;, um eine Reihe von Bildern automatisch zu bearbeiten.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Teilen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mit dieser Schaltfläche veröffentlichen Sie Bilder aus dem Programm in sozialen Netzwerken.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Ebene %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>Kopie</translation>
    </message>
    <message>
        <source>State %1</source>
        <translation>Zustand %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Gruppe %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Auswahl %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Empty LUT</source>
        <translation>Leere LUT</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>LUT importieren</translation>
    </message>
    <message>
        <source>3D LUT "%1"
already exist, override ?</source>
        <translation>3D-LUT „%1“
existiert bereits, überschreiben?</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
"%1"</source>
        <translation>Fehler beim Kopieren der LUT-Datei nach:
„%1“</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>LUT exportieren</translation>
    </message>
    <message>
        <source>LUT-file already exist</source>
        <translation>LUT-Datei existiert bereits</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Inkompatibler Farbraum</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>Die Vorgabendatei ist für einen anderen Effekt bestimmt</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Benutzerdefinierte Vorgabe löschen</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Benutzerdefinierte Vorgabe speichern</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Speichern der benutzerdefinierten Vorgabe abbrechen</translation>
    </message>
    <message>
        <source>Preset name "%1" reservied</source>
        <translation>Der Vorgabenname „%1“ ist reserviert</translation>
    </message>
    <message>
        <source>Preset name "%1" already exist, override ?</source>
        <translation>Eine Vorgabe namens „%1“ ist bereits vorhanden. Überschreiben?</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Schlagschatten</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Überfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Abgeflachte Kante</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Schal</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Deckkraft der Tiefen</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Deckkraft der Lichter</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Tiefe</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Rand</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Seek error!</source>
        <translation>Positionierungsfehler!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Schreibfehler!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Lesefehler!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Nicht unterstützter Farbraum!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>Das Bild ist zu groß!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Nicht unterstützte Bittiefe!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Die Datei ist sequenziell!</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Ungültiges Dateiformat</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Unbekannte Ausnahme</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Beschädigte Datei!</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>JpegFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Bildtypen</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Datei zum Öffnen wählen</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Eine oder mehrere Dateien zum Öffnen wählen</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Ungültige Blockgröße!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lesen über das Dateiende hinaus!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC-Fehler!</translation>
    </message>
    <message>
        <source>Unsupported channel type!</source>
        <translation>Nicht unterstützter Kanaltyp!</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>Chunk &apos;IHDR&apos; fehlt!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Chunk &apos;IDAT&apos; fehlt!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Chunk &apos;IEND&apos; fehlt!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Die Bildbreite ist null!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Die Bildhöhe ist null!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Ungültige Bittiefe!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Ungültiger Farbtyp!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Unbekannte Komprimierungsmethode!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Unbekannte Filtermethode!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Unbekannte Interlace-Methode!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Ungültige Palettengröße!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Unbekannte Komprimierungsmethode des Profils!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Lesefehler</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>PsdFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>Nicht unterstützte Kodierung: %1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>Abschnitt &apos;svg&apos; fehlt!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Ungültiges TIFF-Tag!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Nicht unterstützte Komprimierung: %1</translation>
    </message>
    <message>
        <source>floating point predictor</source>
        <translation>Gleitkomma-Prädiktor</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>TiffFileStruct kann nicht erstellt werden!</translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Reverse Gradient</source>
        <translation>Verlauf umkehren</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>Verlaufsbibliotheksdateien</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>Verlaufsbibliothek</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Neuer Verlauf</translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation>Möchten Sie %1 löschen?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>Verlaufsbibliothek exportieren</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Die Datei %1 kann nicht geschrieben werden:
%2.</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>Verlaufsbibliothek importieren</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Die Datei %1 kann nicht gelesen werden:
%2.</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
</context>
<context>
    <name>GradientLibrary</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Neuer Verlauf</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>Bibliothek importieren</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>Bibliothek exportieren</translation>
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
        <translation>Farbmodell</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Rauheit</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>Transparenz hinzufügen</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>Zufallswert</translation>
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
        <translation>Glättung</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>Alpha-Verlauf verwenden</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Bearbeitung</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um die Farbe des Scheins im Farbauswahldialog festzulegen.</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Schein nach innen</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um die Farbe des Schattens im Farbauswahldialog festzulegen.</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Schatten nach innen</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Überfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>3D-LUT-Datei wählen</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ausführen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Hilfe...</translation>
    </message>
    <message>
        <source>ZENFA web-site</source>
        <translation>ZENFA-Website</translation>
    </message>
    <message>
        <source>About ZENFA</source>
        <translation>Über ZENFA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Voreinstellungen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden:</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Startseite von %1...</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>Zoll</translation>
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
        <translation>Punkt</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>Pica</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>Prozent</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>px</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>in</translation>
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
    <name>OuterGlowUIClass</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Schein nach außen</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Überfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Warming Filter (85)</source>
        <translation>Warmfilter (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>Warmfilter (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>Warmfilter (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>Kaltfilter (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>Kaltfilter (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>Kaltfilter (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Violett</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation>Tiefrot (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>Tiefblau (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>Tiefes Smaragdgrün (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>Tiefgelb (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>Unter Wasser</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>Helligkeitskoeffizient</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Luminanz erhalten</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>Vorgabe exportieren</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>Vorgabe importieren</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Vor dem Import alle löschen</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Wenn der Vorgabenname schon vergeben ist</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Umbenennen und hinzufügen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>Benutzervorgaben</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Vorgaben importieren</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Vorgaben exportieren</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Interrupt image processing?</source>
        <translation>Bildbearbeitung abbrechen?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Achtung</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Möchten Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Möchten Sie die Änderungen anwenden?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Möchten Sie die Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Möchten Sie die Änderungen auf %1 anwenden?</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Nicht speichern</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Nicht anwenden</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Glanz</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>Als BMP speichern:</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Zeilenreihenfolge umkehren</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Komprimieren (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Save as Jpeg:</source>
        <translation>Als JPEG speichern:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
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
        <translation>Komprimierung</translation>
    </message>
    <message>
        <source>Save as PNG:</source>
        <translation>Als PNG speichern:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlaced</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Save as PSD:</source>
        <translation>Als PSD speichern:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>Editable text and shapes</source>
        <translation>Bearbeitbarer Text und Formen</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG-Qualität</translation>
    </message>
    <message>
        <source>Save as TIF:</source>
        <translation>Als TIF speichern:</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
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
        <translation>Bytereihenfolge</translation>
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
        <translation>Pixelreihenfolge</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Verschachtelt (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Pro Kanal (RRGGBB)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>Als WebP speichern:</translation>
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
        <translation>Verlustfrei</translation>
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
        <translation>Im Zenfa-Format speichern:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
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
        <translation>Rottöne</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gelbtöne</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Grüntöne</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cyantöne</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blautöne</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentatöne</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Weißtöne</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>Neutrale Töne</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Schwarztöne</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yallow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>Relativ</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Formfüllung</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog Farbe wählen zu öffnen.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Ausgerichtet</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glättung</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Registerkarten- oder Teilungsmodus wählen</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Ansichten im Teilungsmodus tauschen</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Hintergrundfarbe der Ansicht wählen</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Innen</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Außen</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ZenfaStyle</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>ModernStyle</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Dunkel</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>Auswahlbefehle: die Auswahl umkehren oder aufheben.</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>Standard: setzt alle Parameter des Werkzeugs auf ihre Standardwerte zurück.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>Ersetzen: Die Auswahl des Strichs ersetzt die aktuelle Auswahl.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>Hinzufügen: Der Strich erweitert die Auswahl. Halten Sie Strg gedrückt, um bei einem anderen Modus hinzuzufügen.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>Subtrahieren: Der Strich verkleinert die Auswahl. Halten Sie Alt gedrückt, um bei einem anderen Modus zu subtrahieren.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Toleranz</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>Toleranz: wie weit sich die Auswahl farblich von der Farbe unter dem Pinsel ausbreitet. Bei 0 wählt der Pinsel nur aus, was er überdeckt.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Pinselgröße</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>Pinselgröße: der Durchmesser des Pinsels in Bildpixeln (Rechtsklick ins Bild für ein Schnellmenü).</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Pinselhärte</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>Pinselhärte: der Anteil des Pinsels, der mit voller Stärke malt; der Rest läuft zum Rand hin aus.</translation>
    </message>
    <message>
        <source>A</source>
        <comment>angle</comment>
        <translation>W</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Formebenen-Einstellungen</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Frage, Warnung oder Meldung</translation>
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
        <translation>Navigator</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Hier können Sie im Bild navigieren und es skalieren. Der Rahmen zeigt den Teil des Bildes, der gerade im Bildfenster zu sehen ist. Ziehen Sie den Rahmen, um andere Teile des Bildes zu zeigen. Mit dem Regler oder den Schaltflächen &lt;b&gt;+&lt;/b&gt; und &lt;b&gt;-&lt;/b&gt; skalieren Sie das Bild. Das Aufklappmenü bietet häufig verwendete Faktoren.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Ganzes Bild</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Zoomstufe</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Vergrößern</translation>
    </message>
</context>
<context>
    <name>Zenfa::GPU::GPUWidget</name>
    <message>
        <source>
Please send the log file "ZENFA.log" to %1 so that we can help.
</source>
        <translation>
Bitte senden Sie die Protokolldatei "ZENFA.log" an %1, damit wir helfen können.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Die Grafikkarte &lt;%1&gt; bietet nicht die nötigen Fähigkeiten:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Zu kleine Texturgröße: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Zu wenige Mischstufen: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Nicht unterstütztes Texturformat: %1
</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Die Hardwarebeschleunigung kann nicht gestartet werden:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Es wurde keine 3D-Grafikbeschleunigung gefunden.
</translation>
    </message>
</context>
</TS>
