<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Opzioni di correzione automatica del colore</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algoritmi</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Migliora contrasto monocromatico</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Migliora contrasto per canale</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Colori di destinazione &amp;&amp; ritaglio</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Ritaglio ombre</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Ritaglio luci</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Salva come predefinito</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Ripristina predefiniti</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Colorazione</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Modalità spline</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Modalità matita</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussa</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rossi</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gialli</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdi</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tonalità</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosità</translation>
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
        <translation>Esporta LUT</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>Importa LUT</translation>
    </message>
    <message>
        <source>Delete LUT</source>
        <translation>Elimina LUT</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crea</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
</context>
<context>
    <name>Adj_LUTedit_UIClass</name>
    <message>
        <source>Minimum</source>
        <translation>Minimo</translation>
    </message>
    <message>
        <source>Very Low</source>
        <translation>Molto bassa</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Bassa</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Massimo</translation>
    </message>
    <message>
        <source>LUT Editor</source>
        <translation>Editor LUT</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Nome file:</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titolo</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>1D Curves</source>
        <translation>Curve 1D</translation>
    </message>
    <message>
        <source>3D Cube</source>
        <translation>Cubo 3D</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D:</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>Dimensione tabella curva</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D:</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>Dimensione cubo</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>Tutti i canali</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>To null</source>
        <translation>Azzera</translation>
    </message>
    <message>
        <source>Reset to null data</source>
        <translation>Reimposta ai dati nulli</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Restore of source data</source>
        <translation>Ripristina i dati di origine</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Spazio</translation>
    </message>
    <message>
        <source>Sectors</source>
        <translation>Settori</translation>
    </message>
    <message>
        <source>Circles</source>
        <translation>Cerchi</translation>
    </message>
    <message>
        <source>Reset to null data (on current tab)</source>
        <translation>Reimposta ai dati nulli (scheda corrente)</translation>
    </message>
    <message>
        <source>Restore of source data (on current tab)</source>
        <translation>Ripristina i dati di origine (scheda corrente)</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Commenti</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>Creato da</translation>
    </message>
    <message>
        <source>Save to file</source>
        <translation>Salva su file</translation>
    </message>
    <message>
        <source>Save to specified file</source>
        <translation>Salva nel file indicato</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save to user preset and exit</source>
        <translation>Salva come preimpostazione utente ed esci</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Creating</source>
        <translation>Creazione</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>Nome della preimpostazione non indicato</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>Sovrascrivere la preimpostazione?</translation>
    </message>
    <message>
        <source>Error during saving of LUT file</source>
        <translation>Errore durante il salvataggio del file LUT</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Input levels</source>
        <translation>Livelli di input</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Livelli di output</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Smussatura</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>Vividezza</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
</context>
<context>
    <name>Adjustment_LUT3D</name>
    <message>
        <source>3D LUTs</source>
        <translation>LUT 3D</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Luminosità/Contrasto</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>Vividezza/Saturazione</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Tonalità/Saturazione</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>Bilanciamento colore</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverti</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizza</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Bianco e nero</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>Filtro fotografico</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>Mappa sfumatura (uniforme)</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>Mappa sfumatura (disturbo)</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>Correzione colore selettiva</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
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
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Valori predefiniti</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nuova selezione</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Aggiungi alla selezione</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Sottrai dalla selezione</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Interseca con la selezione</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>Nuova selezione: la forma sostituisce la selezione corrente. Trascinate un&apos;area selezionata per spostare la selezione.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>Aggiungi alla selezione: la forma viene aggiunta alla selezione corrente (tenete premuto Maiusc).</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>Sottrai dalla selezione: la forma viene tolta dalla selezione corrente (tenete premuto Alt).</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>Interseca con la selezione: resta solo la parte della selezione interna alla forma (tenete premuti Maiusc e Alt).</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>Intensità: quanto lontano il pennello trascina i colori su cui passa.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>Intensità: quanta parte dell&apos;immagine originale ridipinge ogni tratto.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensità, %</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Sfuma</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>Sfuma: ammorbidisce il bordo della nuova selezione su questo numero di pixel.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Anti-alias</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Anti-alias: leviga il bordo della nuova selezione.</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Dal centro</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Dal centro: la forma cresce dal punto in cui premete.</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Stile</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Stile: disegnare la forma liberamente, con un rapporto fisso fra larghezza e altezza o con dimensioni fisse.</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proporzioni fisse</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Dimensione fissa</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Larghezza delle proporzioni fisse, o della dimensione fissa in pixel.</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Altezza delle proporzioni fisse, o della dimensione fissa in pixel.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Dati di livello vuoti non ammessi</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Shadows</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>Mezzitoni</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Mantieni luminosità</translation>
    </message>
    <message>
        <source>Cyan Red</source>
        <translation>Ciano Rosso</translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation>Verde Magenta</translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation>Magenta Verde</translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation>Blu Giallo</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>Giallo Blu</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Componenti colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modificate le componenti del colore scelto. Potete spostare i cursori o inserire valori numerici nei campi. Modelli di colore disponibili: Scala di grigio, RGB, CMYK e Lab. Fate clic con il tasto destro per scegliere il modello di colore.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Seleziona colore</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Sovrapposizione colore</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Colore corrente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Puoi impostare il colore corrente (di base) nella finestra di dialogo &lt;b&gt;Seleziona colore&lt;/b&gt; e nei pannelli &lt;b&gt;Colore&lt;/b&gt;, &lt;b&gt;Campioni&lt;/b&gt; e &lt;b&gt;Ruota dei colori&lt;/b&gt;.&lt;br&gt;Puoi anche prelevare il colore con lo strumento &lt;b&gt;Contagocce&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Traccia colore</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussa</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordo</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canali</translation>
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
        <translation>Fondi se</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Questo livello</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Livello sottostante</translation>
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
        <translation>Passaggio</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Passaggio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questo metodo si può scegliere per un gruppo di livelli. Se nell&apos;elenco dei metodi di fusione è scelto &lt;b&gt;Passaggio&lt;/b&gt;, i livelli del gruppo interagiscono fra loro e con i livelli sottostanti nel modo consueto, come se non fossero raggruppati.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Normale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fra il livello attivo e quello inferiore non c&apos;è interazione: tutti i pixel del livello superiore vengono mostrati come di consueto. In questo metodo la fusione si ottiene solo regolando l&apos;opacità.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolvi</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dissolvi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agisce quando l&apos;opacità è inferiore a 100%. Riducendo l&apos;opacità si nascondono a caso pixel del livello superiore, e al loro posto compaiono i pixel del livello inferiore.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Scurisci</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Scurisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questo metodo il livello superiore appare più scuro di quello inferiore. I pixel scuri del livello superiore restano invariati, mentre il bianco diventa trasparente.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Moltiplica</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Moltiplica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello superiore scurisce quello inferiore. I colori si combinano in modo da diventare più densi. L&apos;immagine si scurisce. Il bianco diventa trasparente.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Brucia colore</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Brucia colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questo metodo il contrasto aumenta fondendo i pixel più scuri del livello inferiore con il colore del livello superiore. I pixel bianchi del livello diventano trasparenti. Le ombre sono più intense che con Moltiplica.</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Brucia lineare</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Brucia lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agisce come &lt;b&gt;Brucia colore&lt;/b&gt;, con un effetto più morbido.</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Colore più scuro</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Colore più scuro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Confronta i pixel dei livelli superiore e inferiore e mostra quelli più scuri.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Schiarisci</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Schiarisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questo metodo le aree più chiare del livello superiore sostituiscono le aree più scure del livello inferiore. I pixel chiari del livello superiore restano invariati, mentre i pixel neri diventano trasparenti.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Scolora</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Scolora&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello superiore schiarisce quello inferiore in base alla propria luminosità. Il nero del livello superiore diventa trasparente.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Scherma colore</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Scherma colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questo metodo l&apos;immagine del livello inferiore si schiarisce riducendo il contrasto in base al colore del livello superiore. Il nero del livello superiore diventa trasparente. Sulle aree chiare l&apos;effetto è ancora più forte che con Scolora.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Scherma lineare</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Scherma lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agisce come Scherma colore, con un effetto minore.</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Colore più chiaro</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Colore più chiaro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Confronta i pixel dei livelli superiore e inferiore e mostra quelli più chiari.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sovrapponi</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sovrapponi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questo metodo unisce gli effetti di Moltiplica e Scolora, fondendo il livello superiore con quello inferiore. Il risultato dipende dalla luminosità dei pixel dei livelli: se i pixel del livello inferiore sono più scuri di quelli del superiore, l&apos;immagine si scurisce (Moltiplica); se sono più chiari, l&apos;immagine si schiarisce (Scolora).</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luce soffusa</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luce soffusa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;immagine si schiarisce in base alla luminosità del livello superiore. Se i pixel del livello superiore sono più chiari del grigio neutro (50%), l&apos;immagine si schiarisce; se sono più scuri, il livello inferiore si scurisce. Se il livello superiore è grigio neutro (esattamente 50%), non c&apos;è alcun effetto.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luce intensa</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luce intensa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come nel metodo precedente, l&apos;immagine si scurisce (Moltiplica) se i pixel del livello superiore sono più scuri del grigio neutro, e si schiarisce (Scolora) se sono più chiari. Il contrasto dei colori è maggiore che con Luce soffusa. Se il livello superiore è grigio neutro (esattamente 50%), non c&apos;è alcun effetto.</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Luce lineare</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luce lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se il colore di un pixel del livello superiore è più chiaro del grigio al 50%, l&apos;immagine si schiarisce per l&apos;aumento di luminosità. Se è più scuro del grigio al 50%, l&apos;immagine si scurisce per la diminuzione di luminosità. Se il livello superiore è grigio al 50%, non c&apos;è alcun effetto.</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Luce vivida</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luce vivida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se il colore di un pixel del livello superiore è più scuro del grigio al 50%, l&apos;immagine si scurisce per l&apos;aumento del contrasto. Se è più chiaro del grigio al 50%, l&apos;immagine si schiarisce per la diminuzione del contrasto. Se il livello superiore è grigio al 50%, non c&apos;è alcun effetto.</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Luce puntiforme</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luce puntiforme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se il colore di un pixel del livello superiore è più chiaro del grigio al 50%, i pixel più scuri del livello inferiore vengono sostituiti e quelli più chiari restano invariati. Se è più scuro del grigio al 50%, vengono sostituiti i pixel più chiari del livello inferiore e quelli più scuri restano invariati. Il metodo serve per effetti speciali.</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Miscela dura</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Miscela dura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il colore del pixel risultante si ottiene sommando i valori di colore dei pixel. Se la somma di un canale è 255 o più, gli viene assegnato 255, altrimenti 0. Perciò in tutti i pixel fusi i canali rosso, verde e blu valgono 0 o 255. I colori dei pixel vengono sostituiti da rosso, verde, blu, ciano, magenta, giallo, bianco o nero puri, con un effetto di posterizzazione.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenza</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Differenza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questo metodo mostra la differenza tonale fra i contenuti di due livelli. I colori vengono invertiti in base alla luminosità dei pixel dei livelli superiore e inferiore. Se il livello superiore è bianco, i colori del livello inferiore vengono invertiti; se è nero, non cambia nulla.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Esclusione</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Esclusione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come nel metodo precedente, l&apos;inversione del colore dipende dalla luminosità dei pixel dei livelli superiore e inferiore. I pixel di colori intermedi appaiono grigi, riducendo il contrasto. La fusione con il bianco inverte i colori del livello inferiore; quella con il nero non ha effetto.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sottrai&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questo metodo il colore finale del pixel è la differenza fra i valori di colore dei pixel dei livelli. Se il risultato della sottrazione è negativo, il pixel diventa nero.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividi</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dividi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il colore risultante si ottiene dividendo i valori di colore dei pixel inferiori per quelli dei pixel superiori. Se si applica all&apos;immagine la sua copia, diventa completamente bianca.</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tonalità</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tonalità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questo metodo i pixel risultanti prendono luminosità e saturazione dal livello inferiore e la tonalità dal livello superiore.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Saturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questo metodo i pixel risultanti prendono luminosità e tonalità dal livello inferiore e la saturazione dal livello superiore.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questo metodo i pixel risultanti mantengono la luminosità del livello inferiore e prendono tonalità e saturazione dal livello superiore. Il metodo serve per viraggi dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luminosità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questo metodo i pixel risultanti prendono tonalità e saturazione dal livello inferiore e la luminosità dal livello superiore.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Apri immagine</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Apri immagine&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre un&apos;immagine da elaborare. Un clic destro sul pulsante mostra l&apos;elenco dei file recenti.&lt;br&gt;Potete anche trascinare l&apos;immagine nell&apos;area di lavoro del programma.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salva immagine con nome</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salva immagine con nome&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Salva con nome&lt;/b&gt; per salvare l&apos;immagine elaborata.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Stampa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Stampa&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Guida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I file della guida vengono copiati sul computer durante l&apos;installazione del programma.&lt;br&gt;Premete questo pulsante per aprire la guida del programma. Il tasto di scelta rapida è &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Informazioni sul programma</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Informazioni sul programma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Informazioni&lt;/b&gt; con la versione del programma e notizie su di esso.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Applica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante applica il risultato all&apos;immagine e chiude il plugin.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Preferenze&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Preferenze&lt;/b&gt; per cambiare le opzioni del programma.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Esegui</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Esegui &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante avvia l&apos;elaborazione dell&apos;immagine con le impostazioni correnti. &lt;br&gt;Se cambiate altri parametri, premete di nuovo il pulsante per elaborare l&apos;immagine con le nuove impostazioni.</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Annulla&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul pulsante per chiudere il plugin senza salvare le modifiche.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla operazione</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Annulla operazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Usate il pulsante per annullare l&apos;ultima operazione. Si possono annullare più operazioni di seguito.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ripeti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Usate il pulsante per ripristinare l&apos;ultima operazione annullata. Si possono ripristinare più operazioni di seguito.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in batch</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elaborazione in batch&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Elaborazione in batch&lt;/b&gt; per elaborare automaticamente una serie di immagini.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Condividi</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Condividi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pulsante permette di pubblicare immagini dal programma sui social network.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Livello %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>State %1</source>
        <translation>Stato %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Gruppo %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selezione %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Empty LUT</source>
        <translation>LUT vuota</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>Importa LUT</translation>
    </message>
    <message>
        <source>3D LUT "%1"
already exist, override ?</source>
        <translation>La LUT 3D "%1"
esiste già, sovrascrivere?</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
"%1"</source>
        <translation>Errore durante la copia del file LUT in:
"%1"</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>Esporta LUT</translation>
    </message>
    <message>
        <source>LUT-file already exist</source>
        <translation>Il file LUT esiste già</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Spazio colore incompatibile</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzato</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>Il file dei predefiniti è destinato a un altro effetto</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Elimina predefinito personalizzato</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Salva predefinito personalizzato</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Annulla il salvataggio del predefinito personalizzato</translation>
    </message>
    <message>
        <source>Preset name "%1" reservied</source>
        <translation>Il nome di predefinito "%1" è riservato</translation>
    </message>
    <message>
        <source>Preset name "%1" already exist, override ?</source>
        <translation>Il predefinito "%1" esiste già. Sovrascriverlo?</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombra esterna</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Smusso</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Sciarpa</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacità ombre</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacità luci</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussa</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitudine</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profondità</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordo</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Seek error!</source>
        <translation>Errore di posizionamento!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Errore di scrittura!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Errore di lettura!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Spazio colore non supportato!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>L&apos;immagine è troppo grande!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profondità di bit non supportata!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Impossibile aprire il file</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Il file è sequenziale!</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato di file non valido</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Eccezione sconosciuta</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>File danneggiato!</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Annullato dall&apos;utente</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Impossibile creare JpegFileStruct!</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Tipi di immagine</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Selezionate il file da aprire</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Selezionate uno o più file da aprire</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Dimensione del blocco non valida!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lettura oltre la fine del file!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Errore CRC!</translation>
    </message>
    <message>
        <source>Unsupported channel type!</source>
        <translation>Tipo di canale non supportato!</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>Blocco &apos;IHDR&apos; mancante!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Blocco &apos;IDAT&apos; mancante!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Blocco &apos;IEND&apos; mancante!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>La larghezza dell&apos;immagine è zero!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>L&apos;altezza dell&apos;immagine è zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profondità di bit non valida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Tipo di colore non valido!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Metodo di compressione sconosciuto!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Metodo di filtro sconosciuto!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Metodo di interlacciamento sconosciuto!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Dimensione della palette non valida!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Metodo di compressione del profilo sconosciuto!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Errore di lettura</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Impossibile creare PsdFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>Codifica non supportata: %1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>Sezione &apos;svg&apos; mancante!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Tag TIFF non valido!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compressione non supportata: %1</translation>
    </message>
    <message>
        <source>floating point predictor</source>
        <translation>predittore in virgola mobile</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Impossibile creare TiffFileStruct!</translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Reverse Gradient</source>
        <translation>Inverti sfumatura</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>File di libreria di sfumature</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>Libreria di sfumature</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Nuova sfumatura</translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation>Volete eliminare %1?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>Esporta libreria di sfumature</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Impossibile scrivere il file %1:
%2.</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>Importa libreria di sfumature</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Impossibile leggere il file %1:
%2.</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
</context>
<context>
    <name>GradientLibrary</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Nuova sfumatura</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>Elimina sfumatura</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>Importa libreria</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>Esporta libreria</translation>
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
        <translation>Modello di colore</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Ruvidità</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>Aggiungi trasparenza</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>Seme casuale</translation>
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
        <translation>Morbidezza</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>Usa sfumatura alfa</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>Original</source>
        <translation>Originale</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Elaborazione</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Dopo</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Prima</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sulla piastra del colore per impostare il colore del bagliore nella finestra di selezione del colore.</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Bagliore interno</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervallo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sulla piastra del colore per impostare il colore dell&apos;ombra nella finestra di selezione del colore.</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombra interna</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>Scegli file LUT 3D</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Esegui</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;guida...</translation>
    </message>
    <message>
        <source>ZENFA web-site</source>
        <translation>Sito web di ZENFA</translation>
    </message>
    <message>
        <source>About ZENFA</source>
        <translation>Informazioni su ZENFA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferenze...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci da</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Home page di %1...</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>pixel</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>pollici</translation>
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
        <translation>punti</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>pica</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>percento</translation>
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
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Bagliore esterno</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervallo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Warming Filter (85)</source>
        <translation>Filtro riscaldamento (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>Filtro riscaldamento (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>Filtro riscaldamento (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>Filtro raffreddamento (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>Filtro raffreddamento (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>Filtro raffreddamento (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rosso</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Arancione</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Giallo</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Viola</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Seppia</translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation>Rosso intenso (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>Blu intenso (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>Smeraldo intenso (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>Giallo intenso (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>Subacqueo</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Forma</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>Coefficiente di luminosità</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Mantieni luminosità</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>predefiniti</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefiniti</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>Esporta predefinito</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>Importa predefinito</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Elimina tutto prima dell&apos;importazione</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Se il nome del predefinito è già in uso</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Rinomina e aggiungi</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>Predefiniti utente</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importa</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Esporta</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Importa predefiniti</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Esporta predefiniti</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Interrupt image processing?</source>
        <translation>Interrompere l&apos;elaborazione dell&apos;immagine?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatico</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Volete salvare le modifiche?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Volete applicare le modifiche?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Volete salvare le modifiche a %1?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Volete applicare le modifiche a %1?</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Non salvare</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Non applicare</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salva</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Raso</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverti</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>Salva come BMP:</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverti l&apos;ordine delle righe</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimi (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
    <message>
        <source>Save as Jpeg:</source>
        <translation>Salva come JPEG:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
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
        <translation>Compressione</translation>
    </message>
    <message>
        <source>Save as PNG:</source>
        <translation>Salva come PNG:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlacciato</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Save as PSD:</source>
        <translation>Salva come PSD:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Editable text and shapes</source>
        <translation>Testo e forme modificabili</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualità JPEG</translation>
    </message>
    <message>
        <source>Save as TIF:</source>
        <translation>Salva come TIF:</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuna</translation>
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
        <translation>Ordine dei byte</translation>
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
        <translation>Ordine dei pixel</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Interlacciato (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Per canale (RRGGBB)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>Salva come WebP:</translation>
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
        <translation>Senza perdita</translation>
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
        <translation>Salva in formato Zenfa:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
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
        <translation>Rossi</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gialli</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdi</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Bianchi</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>Neutri</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Neri</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yallow</source>
        <translation>Giallo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Nero</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>Relativo</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Riempimento forma</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Traccia</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul quadrato del colore per aprire la finestra Seleziona colore.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Allineato</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Levigatura</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Scegli la modalità a schede o una modalità divisa</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Scambia le viste nella modalità divisa</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Scegli il colore di sfondo della vista</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Interno</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Esterno</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ZenfaStyle</source>
        <translation>Chiaro</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Grigio</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Scuro</translation>
    </message>
    <message>
        <source>ModernStyle</source>
        <translation>Chiaro</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Scuro</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>Comandi di selezione: invertire la selezione o rimuoverla.</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>Predefinito: riporta ogni parametro dello strumento al valore predefinito.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>Sostituisci: la selezione del tratto sostituisce la selezione corrente.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>Aggiungi: il tratto si aggiunge alla selezione. Tenete premuto Ctrl per aggiungere mentre è scelto un altro modo.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>Sottrai: il tratto toglie dalla selezione. Tenete premuto Alt per sottrarre mentre è scelto un altro modo.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolleranza</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>Tolleranza: quanto la selezione si estende nel colore a partire dal colore sotto il pennello. Con 0 il pennello seleziona solo ciò che copre.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Dimensione pennello</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>Dimensione pennello: il diametro del pennello in pixel dell&apos;immagine (clic destro nell&apos;immagine per un pannello rapido).</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Durezza pennello</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>Durezza pennello: la parte del pennello che dipinge a piena intensità; il resto sfuma verso il bordo.</translation>
    </message>
    <message>
        <source>A</source>
        <comment>angle</comment>
        <translation>A</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Impostazioni del livello forma</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Domanda, avviso o messaggio</translation>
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
        <translation>Navigatore</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Navigatore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Qui potete muovervi nell&apos;immagine e cambiarne la scala. La cornice mostra la parte dell&apos;immagine visibile ora nella finestra immagine. Trascinate la cornice per vedere altre parti dell&apos;immagine. Usate il cursore o i pulsanti &lt;b&gt;+&lt;/b&gt; e &lt;b&gt;-&lt;/b&gt; per cambiare la scala dell&apos;immagine. Il menu a discesa offre alcuni fattori usati spesso.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Adatta immagine</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Ingrandisci</translation>
    </message>
</context>
<context>
    <name>Zenfa::GPU::GPUWidget</name>
    <message>
        <source>
Please send the log file "ZENFA.log" to %1 so that we can help.
</source>
        <translation>
Inviate il file di registro "ZENFA.log" a %1 perché possiamo aiutarvi.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La scheda video &lt;%1&gt; non offre le capacità richieste:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Dimensione delle texture troppo piccola: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Stadi di fusione insufficienti: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato di texture non supportato: %1
</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Impossibile inizializzare l&apos;accelerazione hardware:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Nessun acceleratore grafico 3D trovato.
</translation>
    </message>
</context>
</TS>
