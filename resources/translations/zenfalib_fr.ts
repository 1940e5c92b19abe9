<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Options de correction automatique des couleurs</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algorithmes</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Améliorer le contraste monochromatique</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Améliorer le contraste par couche</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Couleurs cibles &amp;&amp; écrêtage</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Écrêtage des tons foncés</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Écrêtage des tons clairs</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Enregistrer par défaut</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restaurer les valeurs par défaut</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Coloration</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Channel</source>
        <translation>Couche</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Mode spline</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Mode crayon</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lisser</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rouges</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Jaunes</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verts</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cyans</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Bleus</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Teinte</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosité</translation>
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
        <translation>Exporter la LUT</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>Importer une LUT</translation>
    </message>
    <message>
        <source>Delete LUT</source>
        <translation>Supprimer la LUT</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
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
        <translation>Très faible</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Faible</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Élevée</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>LUT Editor</source>
        <translation>Éditeur de LUT</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Nom du fichier :</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>1D Curves</source>
        <translation>Courbes 1D</translation>
    </message>
    <message>
        <source>3D Cube</source>
        <translation>Cube 3D</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D :</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>Taille de la table de courbe</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D :</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>Dimension du cube</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>Toutes les couches</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Couche</translation>
    </message>
    <message>
        <source>To null</source>
        <translation>Remettre à zéro</translation>
    </message>
    <message>
        <source>Reset to null data</source>
        <translation>Remettre les données à zéro</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Restore of source data</source>
        <translation>Restaurer les données d’origine</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espace</translation>
    </message>
    <message>
        <source>Sectors</source>
        <translation>Secteurs</translation>
    </message>
    <message>
        <source>Circles</source>
        <translation>Cercles</translation>
    </message>
    <message>
        <source>Reset to null data (on current tab)</source>
        <translation>Remettre les données à zéro (onglet actuel)</translation>
    </message>
    <message>
        <source>Restore of source data (on current tab)</source>
        <translation>Restaurer les données d’origine (onglet actuel)</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>Créé par</translation>
    </message>
    <message>
        <source>Save to file</source>
        <translation>Enregistrer dans un fichier</translation>
    </message>
    <message>
        <source>Save to specified file</source>
        <translation>Enregistrer dans le fichier indiqué</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save to user preset and exit</source>
        <translation>Enregistrer comme préréglage utilisateur et quitter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Creating</source>
        <translation>Création</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>Nom du préréglage non indiqué</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>Remplacer le préréglage ?</translation>
    </message>
    <message>
        <source>Error during saving of LUT file</source>
        <translation>Erreur lors de l’enregistrement du fichier LUT</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Input levels</source>
        <translation>Niveaux d&apos;entrée</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Couche</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Niveaux de sortie</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Lissage</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Seuil</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>Vibrance</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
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
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Courbes</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Luminosité/Contraste</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>Vibrance/Saturation</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Teinte/Saturation</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>Balance des couleurs</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverser</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Isohélie</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Noir et blanc</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>Filtre photo</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>Courbe de transfert de dégradé (uniforme)</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>Courbe de transfert de dégradé (bruit)</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>Correction sélective</translation>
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
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nouvelle sélection</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Ajouter à la sélection</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Soustraire de la sélection</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersection avec la sélection</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>Nouvelle sélection : la forme remplace la sélection actuelle. Faites glisser une zone sélectionnée pour déplacer la sélection.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>Ajouter à la sélection : la forme s&apos;ajoute à la sélection actuelle (maintenez Maj).</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>Soustraire de la sélection : la forme est retirée de la sélection actuelle (maintenez Alt).</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>Intersection avec la sélection : seule la partie de la sélection située dans la forme est conservée (maintenez Maj et Alt).</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>Intensité : jusqu&apos;où le pinceau entraîne les couleurs qu&apos;il traverse.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>Intensité : la part de l&apos;image d&apos;origine que chaque trait repeint.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensité, %</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Contour progressif</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>Contour progressif : adoucit le bord de la nouvelle sélection sur ce nombre de pixels.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Lissage : lisse le bord de la nouvelle sélection.</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>À partir du centre</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>À partir du centre : la forme s&apos;étend depuis le point où vous appuyez.</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Style</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Style : tracer la forme librement, avec un rapport largeur/hauteur fixe ou à une taille fixe.</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proportions fixes</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Taille fixe</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Largeur des proportions fixes, ou de la taille fixe en pixels.</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Hauteur des proportions fixes, ou de la taille fixe en pixels.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Les données de calque vides ne sont pas admises</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Shadows</source>
        <translation>Tons foncés</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>Tons moyens</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Tons clairs</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Conserver la luminosité</translation>
    </message>
    <message>
        <source>Cyan Red</source>
        <translation>Cyan Rouge</translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation>Vert Magenta</translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation>Magenta Vert</translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation>Bleu Jaune</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>Jaune Bleu</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Composantes de couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modifiez les composantes de la couleur choisie. Vous pouvez déplacer les curseurs ou saisir des valeurs numériques dans les champs. Modèles de couleur disponibles : Niveaux de gris, RVB, CMJN et Lab. Cliquez avec le bouton droit pour choisir le modèle de couleur.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Choisir une couleur</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Incrustation couleur</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Couleur actuelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Vous pouvez définir la couleur actuelle (de base) dans la boîte de dialogue &lt;b&gt;Sélectionner une couleur&lt;/b&gt; ainsi que dans les panneaux &lt;b&gt;Couleur&lt;/b&gt;, &lt;b&gt;Nuancier&lt;/b&gt; et &lt;b&gt;Roue chromatique&lt;/b&gt;.&lt;br&gt;Vous pouvez aussi prélever la couleur avec l&apos;outil &lt;b&gt;Pipette&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Contour de couleur</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lisser</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordure</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Couches</translation>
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
        <translation>Fusion conditionnelle</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Ce calque</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Calque sous-jacent</translation>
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
        <translation>Transfert</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Transfert&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce mode peut être choisi pour un groupe de calques. Si &lt;b&gt;Transfert&lt;/b&gt; est choisi dans la liste des modes de fusion, les calques du groupe interagissent entre eux et avec les calques inférieurs de la manière habituelle, comme s&apos;ils n&apos;étaient pas groupés.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aucune interaction n&apos;a lieu entre le calque actif et le calque inférieur : tous les pixels du calque supérieur s&apos;affichent normalement. Dans ce mode, seul le réglage de l&apos;opacité permet de mélanger les calques.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Fondu</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Fondu&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce mode agit lorsque l&apos;opacité est inférieure à 100%. Baisser l&apos;opacité masque au hasard des pixels du calque supérieur, et les pixels du calque inférieur apparaissent à leur place.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Obscurcir</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Obscurcir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, le calque supérieur paraît plus sombre que le calque inférieur. Les pixels sombres du calque supérieur restent inchangés, le blanc devient transparent.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Produit</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Produit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le calque supérieur assombrit le calque inférieur. Les couleurs se combinent de façon à devenir plus denses. L&apos;image s&apos;assombrit. Le blanc devient transparent.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Densité couleur +</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Densité couleur +&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, le contraste augmente en mélangeant les pixels plus sombres du calque inférieur avec la couleur du calque supérieur. Les pixels blancs du calque deviennent transparents. Les ombres sont plus intenses qu&apos;en mode Produit.</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Densité linéaire +</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Densité linéaire +&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agit comme &lt;b&gt;Densité couleur +&lt;/b&gt;, avec un effet plus doux.</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Couleur plus foncée</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Couleur plus foncée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compare les pixels des calques supérieur et inférieur et affiche les plus sombres.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Éclaircir</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Éclaircir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, les zones claires du calque supérieur remplacent les zones plus sombres du calque inférieur. Les pixels clairs du calque supérieur restent inchangés, les pixels noirs deviennent transparents.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Superposition</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Superposition&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le calque supérieur éclaircit le calque inférieur selon sa luminosité. Le noir du calque supérieur devient transparent.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Densité couleur -</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Densité couleur -&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, l&apos;image du calque inférieur s&apos;éclaircit par une baisse du contraste selon la couleur du calque supérieur. Le noir du calque supérieur devient transparent. L&apos;effet sur les zones claires est encore plus fort qu&apos;en mode Superposition.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Densité linéaire -</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Densité linéaire -&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agit comme Densité couleur -, avec un effet moindre.</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Couleur plus claire</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Couleur plus claire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compare les pixels des calques supérieur et inférieur et affiche les plus clairs.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Incrustation</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Incrustation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce mode combine les effets des modes Produit et Superposition en mélangeant le calque supérieur avec le calque inférieur. Le résultat dépend de la luminosité des pixels des calques : si les pixels du calque inférieur sont plus sombres que ceux du calque supérieur, l&apos;image s&apos;assombrit (Produit) ; s&apos;ils sont plus clairs, l&apos;image s&apos;éclaircit (Superposition).</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Lumière tamisée</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lumière tamisée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;image s&apos;éclaircit selon la luminosité du calque supérieur. Si les pixels du calque supérieur sont plus clairs que le gris neutre (50%), l&apos;image s&apos;éclaircit ; s&apos;ils sont plus sombres, le calque inférieur s&apos;assombrit. Si le calque supérieur est gris neutre (exactement 50%), il n&apos;y a aucun effet.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Lumière crue</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lumière crue&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Comme dans le mode précédent, l&apos;image s&apos;assombrit (Produit) si les pixels du calque supérieur sont plus sombres que le gris neutre, et s&apos;éclaircit (Superposition) s&apos;ils sont plus clairs. Le contraste des couleurs est plus fort qu&apos;en mode Lumière tamisée. Si le calque supérieur est gris neutre (exactement 50%), il n&apos;y a aucun effet.</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Lumière linéaire</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lumière linéaire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la couleur d&apos;un pixel du calque supérieur est plus claire que le gris 50%, l&apos;image s&apos;éclaircit par une hausse de la luminosité. Si elle est plus sombre que le gris 50%, l&apos;image s&apos;assombrit par une baisse de la luminosité. Si le calque supérieur est gris 50%, il n&apos;y a aucun effet.</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Lumière vive</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lumière vive&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la couleur d&apos;un pixel du calque supérieur est plus sombre que le gris 50%, l&apos;image s&apos;assombrit par une hausse du contraste. Si elle est plus claire que le gris 50%, l&apos;image s&apos;éclaircit par une baisse du contraste. Si le calque supérieur est gris 50%, il n&apos;y a aucun effet.</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Lumière ponctuelle</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lumière ponctuelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la couleur d&apos;un pixel du calque supérieur est plus claire que le gris 50%, les pixels plus sombres du calque inférieur sont remplacés et les plus clairs restent inchangés. Si elle est plus sombre que le gris 50%, les pixels plus clairs du calque inférieur sont remplacés et les plus sombres restent inchangés. Ce mode sert aux effets spéciaux.</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Mélange maximal</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Mélange maximal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La couleur du pixel résultant s&apos;obtient en additionnant les valeurs de couleur des pixels. Si la somme d&apos;une couche atteint 255 ou plus, elle reçoit la valeur 255, sinon 0. Ainsi, pour tous les pixels mélangés, les couches rouge, verte et bleue valent 0 ou 255. Les couleurs des pixels sont remplacées par du rouge, vert, bleu, cyan, magenta, jaune, blanc ou noir purs, ce qui crée un effet de postérisation.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Différence</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Différence&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce mode affiche la différence tonale entre le contenu de deux calques. Les couleurs sont inversées selon la luminosité des pixels des calques supérieur et inférieur. Si le calque supérieur est blanc, les couleurs du calque inférieur sont inversées ; s&apos;il est noir, rien ne change.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exclusion&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Comme dans le mode précédent, l&apos;inversion des couleurs dépend de la luminosité des pixels des calques supérieur et inférieur. Les pixels de couleurs intermédiaires apparaissent en gris, ce qui réduit le contraste. Le mélange avec du blanc inverse les couleurs du calque inférieur ; le mélange avec du noir n&apos;a aucun effet.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Soustraction</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Soustraction&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, la couleur finale du pixel est la différence entre les valeurs de couleur des pixels des calques. Si le résultat de la soustraction est négatif, le pixel devient noir.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Division</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Division&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La couleur résultante s&apos;obtient en divisant les valeurs de couleur des pixels inférieurs par celles des pixels supérieurs. Si l&apos;on applique à l&apos;image sa propre copie, elle devient entièrement blanche.</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Teinte</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Teinte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, les pixels résultants prennent la luminosité et la saturation du calque inférieur et la teinte du calque supérieur.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Saturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, les pixels résultants prennent la luminosité et la teinte du calque inférieur et la saturation du calque supérieur.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, les pixels résultants gardent la luminosité du calque inférieur et prennent la teinte et la saturation du calque supérieur. Ce mode sert à virer les images.</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luminosité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, les pixels résultants prennent la teinte et la saturation du calque inférieur et la luminosité du calque supérieur.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Ouvrir une image</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ouvrir une image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre une image à traiter. Un clic droit sur ce bouton affiche la liste des fichiers récents.&lt;br&gt;Vous pouvez aussi faire glisser l&apos;image dans l&apos;espace de travail du programme.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Enregistrer l&apos;image sous</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Enregistrer l&apos;image sous&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre la boîte de dialogue &lt;b&gt;Enregistrer sous&lt;/b&gt; pour enregistrer l&apos;image traitée.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Imprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre la boîte de dialogue &lt;b&gt;Imprimer&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aide&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les fichiers d&apos;aide sont copiés sur votre ordinateur lors de l&apos;installation du programme.&lt;br&gt;Appuyez sur ce bouton pour ouvrir l&apos;aide du programme. Le raccourci est &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>À propos du programme</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;À propos du programme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre la fenêtre &lt;b&gt;À propos&lt;/b&gt; avec la version du programme et des informations sur celui-ci.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Appliquer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bouton applique le résultat à l&apos;image et ferme le module externe.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Préférences&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre la boîte de dialogue &lt;b&gt;Préférences&lt;/b&gt; pour modifier les options du programme.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Exécuter</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exécuter &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bouton lance le traitement de l&apos;image avec les réglages actuels. &lt;br&gt;Si vous modifiez d&apos;autres paramètres, appuyez à nouveau sur le bouton pour traiter l&apos;image avec les nouveaux réglages.</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Annuler&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le bouton pour fermer le module externe sans enregistrer les modifications.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Annuler&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton annule la dernière opération. Plusieurs opérations peuvent être annulées à la suite.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rétablir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce bouton rétablit la dernière opération annulée. Plusieurs opérations peuvent être rétablies à la suite.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Traitement par lots&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bouton ouvre la boîte de dialogue &lt;b&gt;Traitement par lots&lt;/b&gt; pour traiter automatiquement une série d&apos;images.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Partager&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le bouton permet de publier des images du programme sur les réseaux sociaux.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Calque %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copie</translation>
    </message>
    <message>
        <source>State %1</source>
        <translation>État %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Groupe %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Sélection %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Empty LUT</source>
        <translation>LUT vide</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>Importer une LUT</translation>
    </message>
    <message>
        <source>3D LUT "%1"
already exist, override ?</source>
        <translation>La LUT 3D « %1 »
existe déjà, la remplacer ?</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
"%1"</source>
        <translation>Erreur lors de la copie du fichier LUT vers :
« %1 »</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>Exporter la LUT</translation>
    </message>
    <message>
        <source>LUT-file already exist</source>
        <translation>Le fichier LUT existe déjà</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Espace colorimétrique incompatible</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>Le fichier de préréglages est destiné à un autre effet</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Supprimer le préréglage personnalisé</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Enregistrer le préréglage personnalisé</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Annuler l&apos;enregistrement du préréglage personnalisé</translation>
    </message>
    <message>
        <source>Preset name "%1" reservied</source>
        <translation>Le nom de préréglage « %1 » est réservé</translation>
    </message>
    <message>
        <source>Preset name "%1" already exist, override ?</source>
        <translation>Le préréglage « %1 » existe déjà. Le remplacer ?</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombre portée</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Grossi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Biseau</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Estampage</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Écharpe</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Estampage</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacité des ombres</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacité des tons clairs</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lisser</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profondeur</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordure</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Seek error!</source>
        <translation>Erreur de positionnement !</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Erreur d&apos;écriture !</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Erreur de lecture !</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Espace colorimétrique non pris en charge !</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>L&apos;image est trop grande !</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profondeur de bits non prise en charge !</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Impossible d&apos;ouvrir le fichier</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Le fichier est séquentiel !</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Format de fichier incorrect</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Exception inconnue</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Fichier endommagé !</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Annulé par l&apos;utilisateur</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Impossible de créer JpegFileStruct !</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Types d&apos;image</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Choisir le fichier à ouvrir</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Choisir un ou plusieurs fichiers à ouvrir</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Taille de bloc non valide !</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lecture au-delà de la fin du fichier !</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Erreur CRC !</translation>
    </message>
    <message>
        <source>Unsupported channel type!</source>
        <translation>Type de canal non pris en charge !</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>Bloc &apos;IHDR&apos; manquant !</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Bloc &apos;IDAT&apos; manquant !</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Bloc &apos;IEND&apos; manquant !</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>La largeur de l&apos;image est nulle !</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>La hauteur de l&apos;image est nulle !</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profondeur de bits incorrecte !</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Type de couleur incorrect !</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Méthode de compression inconnue !</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Méthode de filtrage inconnue !</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Méthode d&apos;entrelacement inconnue !</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Taille de palette incorrecte !</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Méthode de compression du profil inconnue !</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Erreur de lecture</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Impossible de créer PsdFileStruct !</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>Encodage non pris en charge : %1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>Section &apos;svg&apos; manquante !</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Balise TIFF incorrecte !</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compression non prise en charge : %1</translation>
    </message>
    <message>
        <source>floating point predictor</source>
        <translation>prédicteur à virgule flottante</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Impossible de créer TiffFileStruct !</translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Reverse Gradient</source>
        <translation>Inverser le dégradé</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>Fichiers de bibliothèque de dégradés</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>Bibliothèque de dégradés</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Nouveau dégradé</translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation>Voulez-vous supprimer %1 ?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>Exporter la bibliothèque de dégradés</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Impossible d&apos;écrire le fichier %1 :
%2.</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>Importer une bibliothèque de dégradés</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Impossible de lire le fichier %1 :
%2.</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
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
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Nouveau dégradé</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>Supprimer le dégradé</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>Importer une bibliothèque</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>Exporter la bibliothèque</translation>
    </message>
</context>
<context>
    <name>GradientMapNoise</name>
    <message>
        <source>R:</source>
        <translation>R :</translation>
    </message>
    <message>
        <source>G:</source>
        <translation>G :</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>B :</translation>
    </message>
    <message>
        <source>H:</source>
        <translation>H :</translation>
    </message>
    <message>
        <source>S:</source>
        <translation>S :</translation>
    </message>
    <message>
        <source>L:</source>
        <translation>L :</translation>
    </message>
    <message>
        <source>A:</source>
        <translation>A :</translation>
    </message>
    <message>
        <source>Color model</source>
        <translation>Modèle colorimétrique</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Rugosité</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>Ajouter de la transparence</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Tramage</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>Valeur aléatoire</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RVB</translation>
    </message>
    <message>
        <source>HSB</source>
        <translation>TSL</translation>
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
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>Utiliser le dégradé alpha</translation>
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
        <translation>Traitement</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur la plaque de couleur pour définir la couleur de la lueur dans la boîte de sélection des couleurs.</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Lueur interne</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Étendue</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur la plaque de couleur pour définir la couleur de l&apos;ombre dans la boîte de sélection des couleurs.</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombre interne</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Grossi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>Choisir un fichier LUT 3D</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Exécuter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;aide...</translation>
    </message>
    <message>
        <source>ZENFA web-site</source>
        <translation>Site web de ZENFA</translation>
    </message>
    <message>
        <source>About ZENFA</source>
        <translation>À propos de ZENFA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Page d&apos;accueil de %1...</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>pouces</translation>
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
        <translation>points</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>picas</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>pour cent</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>px</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>po</translation>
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
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Lueur externe</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Étendue</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Grossi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Warming Filter (85)</source>
        <translation>Filtre réchauffant (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>Filtre réchauffant (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>Filtre réchauffant (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>Filtre refroidissant (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>Filtre refroidissant (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>Filtre refroidissant (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sépia</translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation>Rouge profond (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>Bleu profond (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>Émeraude profond (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>Jaune profond (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>Sous l&apos;eau</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Forme</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtre</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>Coefficient de luminosité</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Conserver la luminosité</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>préréglages</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>Exporter le préréglage</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>Importer un préréglage</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Tout supprimer avant l&apos;importation</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Si le nom du préréglage existe déjà</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renommer et ajouter</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>Préréglages utilisateur</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Importer des préréglages</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Exporter des préréglages</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Interrupt image processing?</source>
        <translation>Interrompre le traitement de l&apos;image ?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Voulez-vous enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Voulez-vous appliquer les modifications ?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Voulez-vous enregistrer les modifications de %1 ?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Voulez-vous appliquer les modifications à %1 ?</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Ne pas enregistrer</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Ne pas appliquer</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satin</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverser</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>Enregistrer en BMP :</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverser l&apos;ordre des lignes</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compresser (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>Save as Jpeg:</source>
        <translation>Enregistrer en JPEG :</translation>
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
        <translation>Compression</translation>
    </message>
    <message>
        <source>Save as PNG:</source>
        <translation>Enregistrer en PNG :</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelacé</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Save as PSD:</source>
        <translation>Enregistrer en PSD :</translation>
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
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Calques</translation>
    </message>
    <message>
        <source>Editable text and shapes</source>
        <translation>Texte et formes modifiables</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualité JPEG</translation>
    </message>
    <message>
        <source>Save as TIF:</source>
        <translation>Enregistrer en TIF :</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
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
        <translation>Ordre des octets</translation>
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
        <translation>Ordre des pixels</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Entrelacé (RVBRVB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Par couche (RRVVBB)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>Enregistrer en WebP :</translation>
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
        <translation>Sans perte</translation>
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
        <translation>Enregistrer au format Zenfa :</translation>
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
        <translation>Rouges</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Jaunes</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verts</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cyans</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Bleus</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Blancs</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>Neutres</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Noirs</translation>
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
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>Relative</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Remplissage</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Choisir une couleur.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Tramage</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Aligné</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Choisir le mode onglets ou un mode partagé</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Échanger les vues en mode partagé</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Choisir la couleur de fond de la vue</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Intérieur</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Extérieur</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ZenfaStyle</source>
        <translation>Clair</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Sombre</translation>
    </message>
    <message>
        <source>ModernStyle</source>
        <translation>Clair</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Sombre</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>Commandes de sélection : intervertir la sélection ou la supprimer.</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>Par défaut : remet tous les paramètres de l&apos;outil à leur valeur par défaut.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Soustraction</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>Remplacer : la sélection du trait remplace la sélection actuelle.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>Ajouter : le trait agrandit la sélection. Maintenez Ctrl pour ajouter quand un autre mode est choisi.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>Soustraire : le trait réduit la sélection. Maintenez Alt pour soustraire quand un autre mode est choisi.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolérance</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>Tolérance : jusqu&apos;où, en couleur, la sélection s&apos;étend à partir de la couleur sous le pinceau. À 0, le pinceau ne sélectionne que ce qu&apos;il couvre.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Taille du pinceau</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>Taille du pinceau : le diamètre du pinceau en pixels de l&apos;image (clic droit dans l&apos;image pour un panneau rapide).</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Dureté du pinceau</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>Dureté du pinceau : la part du pinceau qui peint à pleine intensité ; le reste s&apos;estompe vers le bord.</translation>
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
        <translation>Réglages du calque de forme</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Question, avertissement ou message</translation>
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
        <translation>Navigation</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Navigation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Ici, vous pouvez parcourir l&apos;image et la mettre à l&apos;échelle. Le cadre montre la partie de l&apos;image visible dans la fenêtre d&apos;image. Faites glisser le cadre pour afficher d&apos;autres parties de l&apos;image. Utilisez le curseur ou les boutons &lt;b&gt;+&lt;/b&gt; et &lt;b&gt;-&lt;/b&gt; pour mettre l&apos;image à l&apos;échelle. Le menu déroulant propose des facteurs fréquents.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Adapter l&apos;image</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Zoom avant</translation>
    </message>
</context>
<context>
    <name>Zenfa::GPU::GPUWidget</name>
    <message>
        <source>
Please send the log file "ZENFA.log" to %1 so that we can help.
</source>
        <translation>
Veuillez envoyer le fichier journal "ZENFA.log" à %1 afin que nous puissions vous aider.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La carte graphique &lt;%1&gt; n&apos;offre pas les capacités requises :
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Taille de texture trop petite : %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Pas assez d&apos;étages de mélange : %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Format de texture non pris en charge : %1
</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Impossible d&apos;initialiser l&apos;accélération matérielle :
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Aucun accélérateur graphique 3D n&apos;a été trouvé.
</translation>
    </message>
</context>
</TS>
