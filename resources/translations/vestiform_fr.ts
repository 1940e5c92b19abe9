<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sélection rectangulaire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Faites glisser sur l&apos;image pour sélectionner une zone rectangulaire. Maintenez Maj pour ajouter à la sélection, Alt pour en retirer.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sélection elliptique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Faites glisser sur l&apos;image pour sélectionner une zone elliptique. Maintenez Maj pour ajouter à la sélection, Alt pour en retirer.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sélection à main levée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Maintenez le bouton de la souris et tracez le contour de la zone à sélectionner ; relâcher le bouton ferme le contour.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sélection polygonale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Cliquez pour placer les angles de la zone à sélectionner ; double-cliquez ou cliquez sur le premier angle pour fermer le contour.</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Doigt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Faites glisser sur le résultat pour étaler la texture dans le sens du trait.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Outil Main&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Faites glisser l&apos;image pour déplacer sa partie visible dans la fenêtre d&apos;image.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Outil Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Cliquez sur l&apos;image pour zoomer, Alt+clic pour dézoomer ; tracez un cadre pour zoomer sur cette partie.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Exécuter</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Enregistrer l&apos;image</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Sélection rapide</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Outil de sélection suivant</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Gomme de sélection</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Désélectionner</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Intervertir la sélection</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pinceau de restauration</translation>
    </message>
    <message>
        <source>Hand</source>
        <translation>Main</translation>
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
        <translation>Affiche les nouvelles de ZENFA. Le bouton clignote tant qu&apos;il y a des nouvelles que vous n&apos;avez pas vues.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sous le panneau des réglages</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sous la fenêtre d&apos;image</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Échelle de l&apos;interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Thème de l&apos;interface</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Zoom initial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Adapter à la vue</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Selection Mode</source>
        <translation>Affichage de la sélection</translation>
    </message>
    <message>
        <source>"Marching ants"</source>
        <translation>« Pointillés »</translation>
    </message>
    <message>
        <source>Filled with color</source>
        <translation>Remplie de couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panneau d&apos;aide</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Verrouiller le panneau de commande</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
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
        <translation>Veuillez faire glisser ce fichier dans le dossier Plugins de Photoshop ou de Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Error opening texture library</source>
        <translation>Erreur à l&apos;ouverture de la bibliothèque de textures</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Erreur au chargement des données d&apos;image depuis l&apos;application hôte</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Erreur à l&apos;écriture des données d&apos;image dans l&apos;application hôte</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>Read error of file:
 %1</source>
        <translation>Erreur de lecture du fichier :
 %1</translation>
    </message>
    <message>
        <source>The file is not a gray image:
 %1</source>
        <translation>Le fichier n&apos;est pas une image en niveaux de gris :
 %1</translation>
    </message>
    <message>
        <source>No selection for save.</source>
        <translation>Aucune sélection à enregistrer.</translation>
    </message>
    <message>
        <source>Invalid type of map data.</source>
        <translation>Type de données de masque non valide.</translation>
    </message>
    <message>
        <source>Write error of file:
 %1</source>
        <translation>Erreur d&apos;écriture du fichier :
 %1</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Premiers pas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 1. Marquez la zone à modifier avec les outils de sélection à gauche.&lt;br&gt; 2. Choisissez une texture dans la bibliothèque, ou une couleur unie.&lt;br&gt; 3. Réglez l&apos;échelle, l&apos;angle, la lumière et le ton.&lt;br&gt; 4. Appuyez sur Exécuter pour voir le résultat, et sur Appliquer pour le reporter dans l&apos;image.&lt;br&gt;&lt;br&gt; Placez la souris sur une commande pour lire ce qu&apos;elle fait.</translation>
    </message>
    <message>
        <source>textureAngleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Angle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Fait pivoter la texture dans la zone sélectionnée.</translation>
    </message>
    <message>
        <source>textureScaleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Échelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Agrandit ou réduit le motif de la texture.</translation>
    </message>
    <message>
        <source>MasterColorizeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Coloriser&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Intensité avec laquelle la texture est teintée de la couleur voisine.</translation>
    </message>
    <message>
        <source>MasterColorButtonTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Couleur de teinte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; La couleur dont la texture est teintée. Cliquez dessus, puis sur l&apos;image ou sur une couleur pour prendre cette couleur.</translation>
    </message>
    <message>
        <source>textureImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Texture&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; La texture utilisée. Double-cliquez dessus pour en choisir une autre dans la bibliothèque.</translation>
    </message>
    <message>
        <source>lightShadeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lumière&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Faites glisser le point pour régler la direction d&apos;où vient la lumière.</translation>
    </message>
    <message>
        <source>textureBrightTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luminosité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Rend le résultat plus clair ou plus sombre.</translation>
    </message>
    <message>
        <source>miscBalanceTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Profondeur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; La part de l&apos;ombrage de l&apos;image que le résultat conserve.</translation>
    </message>
    <message>
        <source>miscPowerCurveTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Déformation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; À quel point la texture se courbe avec l&apos;ombrage de l&apos;image.</translation>
    </message>
    <message>
        <source>ViewImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Fenêtre d&apos;image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Marquez la zone à modifier avec les outils à gauche. Exécuter montre le résultat dans l&apos;onglet Traitement ; Original montre l&apos;image telle qu&apos;elle est arrivée.</translation>
    </message>
    <message>
        <source>File not found. Perhaps it was deleted or renamed.</source>
        <translation>Fichier introuvable. Il a peut-être été supprimé ou renommé.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Select Eraser</source>
        <translation>Gomme de sélection</translation>
    </message>
    <message>
        <source>Load selection</source>
        <translation>Charger une sélection</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>Charge depuis un fichier une sélection enregistrée auparavant.</translation>
    </message>
    <message>
        <source>Save selection</source>
        <translation>Enregistrer la sélection</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>Enregistre la sélection actuelle dans un fichier, pour la recharger plus tard.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Sélection rapide</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>Peignez sur une zone : la sélection s&apos;étend aux parties de couleur semblable.</translation>
    </message>
    <message>
        <source>TIP_SelectEraser</source>
        <translation>Gomme de sélection</translation>
    </message>
    <message>
        <source>HELP_SelectEraser</source>
        <translation>Peignez sur une zone sélectionnée pour retirer de la sélection ses parties de couleur semblable.</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Doigt</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pinceau de restauration</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>Peignez pour rétablir l&apos;image d&apos;origine là où le résultat ne doit pas apparaître.</translation>
    </message>
    <message>
        <source>WorkTextureTEXT</source>
        <translation>Remplit la sélection d&apos;une texture qui suit l&apos;ombrage de l&apos;image.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Texture</translation>
    </message>
    <message>
        <source>WorkColorTEXT</source>
        <translation>Remplit la sélection d&apos;une couleur unie qui garde l&apos;ombrage de l&apos;image.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Coloriser</translation>
    </message>
    <message>
        <source>Repetition</source>
        <translation>Répétition</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Réflexion</translation>
    </message>
    <message>
        <source>viewGridTEXT</source>
        <translation>Cliquez sur une couleur de la grille pour la prendre.</translation>
    </message>
    <message>
        <source>frendlyColorTEXT</source>
        <translation>Cliquez sur l&apos;une des couleurs assorties à la couleur actuelle pour la prendre.</translation>
    </message>
    <message>
        <source>MonoColorBoxTEXT</source>
        <translation>La couleur actuelle. Double-cliquez dessus pour en choisir une autre dans la boîte de dialogue des couleurs.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Deepness</source>
        <translation>Profondeur</translation>
    </message>
    <message>
        <source>Warping</source>
        <translation>Déformation</translation>
    </message>
    <message>
        <source>ButtonAllResetTEXT</source>
        <translation>Remet tous les paramètres à leur valeur par défaut.</translation>
    </message>
    <message>
        <source>Reset to Default Settings</source>
        <translation>Réglages par défaut</translation>
    </message>
</context>
<context>
    <name>PostSurfUIClass</name>
    <message>
        <source>Repetition</source>
        <translation>Répétition</translation>
    </message>
    <message>
        <source>page_Face Repetition</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Répétition&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; La texture est posée côte à côte, carreau après carreau.</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Réflexion</translation>
    </message>
    <message>
        <source>page_Face Reflection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Réflexion&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Un carreau de texture sur deux est inversé en miroir, pour que leurs bords se rejoignent sans raccord visible.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Please wait...</source>
        <translation>Veuillez patienter...</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Erreur au chargement des données d&apos;image depuis l&apos;application hôte</translation>
    </message>
    <message>
        <source>Error loading selection from host application</source>
        <translation>Erreur au chargement de la sélection depuis l&apos;application hôte</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Erreur à l&apos;écriture des données d&apos;image dans l&apos;application hôte</translation>
    </message>
</context>
<context>
    <name>SlaveProcess</name>
    <message>
        <source>RPC Error</source>
        <translation>Erreur RPC</translation>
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
        <translation>Pas assez de mémoire pour traiter l&apos;image...</translation>
    </message>
    <message>
        <source>Texture scale is not valid...</source>
        <translation>L&apos;échelle de la texture n&apos;est pas valide...</translation>
    </message>
    <message>
        <source>Texture image is too small...</source>
        <translation>L&apos;image de texture est trop petite...</translation>
    </message>
    <message>
        <source>Scaled texture image is too small...</source>
        <translation>L&apos;image de texture mise à l&apos;échelle est trop petite...</translation>
    </message>
    <message>
        <source>Source image is not loaded...</source>
        <translation>L&apos;image source n&apos;est pas chargée...</translation>
    </message>
    <message>
        <source>Texture image is not selected...</source>
        <translation>Aucune image de texture n&apos;est choisie...</translation>
    </message>
    <message>
        <source>Select mask is not presented...</source>
        <translation>Aucun masque de sélection n&apos;est présent...</translation>
    </message>
    <message>
        <source>The texture path is too long to be kept with the filter&apos;s parameters. Please move the texture to a shorter path.</source>
        <translation>Le chemin de la texture est trop long pour être conservé avec les paramètres du filtre. Veuillez déplacer la texture vers un chemin plus court.</translation>
    </message>
</context>
<context>
    <name>TexturePrew</name>
    <message>
        <source>Image size must be not less 50x50 px.</source>
        <translation>L&apos;image doit mesurer au moins 50x50 px.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Quick Selection</source>
        <translation>Sélection rapide</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Sélection rectangulaire</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Sélection elliptique</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Sélection à main levée</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Sélection polygonale</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Gomme de sélection</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pinceau de restauration</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Doigt</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Outil Main</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Outil Zoom</translation>
    </message>
</context>
<context>
    <name>ZipLibrary</name>
    <message>
        <source>Animals</source>
        <translation>Animaux</translation>
    </message>
    <message>
        <source>Fabrics</source>
        <translation>Tissus</translation>
    </message>
    <message>
        <source>Leather</source>
        <translation>Cuir</translation>
    </message>
    <message>
        <source>Metal</source>
        <translation>Métal</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Papier</translation>
    </message>
    <message>
        <source>Stone</source>
        <translation>Pierre</translation>
    </message>
    <message>
        <source>Wood</source>
        <translation>Bois</translation>
    </message>
</context>
<context>
    <name>ZipViewUiClass</name>
    <message>
        <source>Library</source>
        <translation>Bibliothèque</translation>
    </message>
    <message>
        <source>My textures</source>
        <translation>Mes textures</translation>
    </message>
    <message>
        <source>Folder not found. Perhaps it was deleted or renamed.</source>
        <translation>Dossier introuvable. Il a peut-être été supprimé ou renommé.</translation>
    </message>
    <message>
        <source>Load user texture</source>
        <translation>Charger une texture personnelle</translation>
    </message>
    <message>
        <source>Return to parameter panel</source>
        <translation>Retour au panneau des paramètres</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Rescan the folder</source>
        <translation>Analyser à nouveau le dossier</translation>
    </message>
</context>
</TS>
