<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Seleção retangular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Arraste sobre a imagem para selecionar uma área retangular. Mantenha Shift pressionada para adicionar à seleção e Alt para retirar dela.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Seleção elíptica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Arraste sobre a imagem para selecionar uma área elíptica. Mantenha Shift pressionada para adicionar à seleção e Alt para retirar dela.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Seleção à mão livre&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Mantenha o botão do mouse pressionado e desenhe o contorno da área a selecionar; ao soltar o botão, o contorno se fecha.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Seleção poligonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Clique para marcar os cantos da área a selecionar; clique duas vezes ou clique no primeiro canto para fechar o contorno.</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Borrar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Arraste sobre o resultado para espalhar a textura na direção do traço.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ferramenta Mão&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Arraste a imagem para mover a parte visível dela na janela de imagem.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ferramenta Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Clique na imagem para ampliar, Alt+clique para reduzir; arraste um quadro para ampliar essa parte.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Salvar imagem</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Reduzir</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Seleção rápida</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Próxima ferramenta de seleção</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Borracha de seleção</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Desmarcar</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverter seleção</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de restauração</translation>
    </message>
    <message>
        <source>Hand</source>
        <translation>Mão</translation>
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
        <translation>Notificações</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>Mostra as novidades da ZENFA. O botão pisca enquanto houver novidades que você ainda não viu.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sob o painel de configurações</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sob a janela de imagem</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala da interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema da interface</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Zoom inicial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar à vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Arquivos recentes</translation>
    </message>
    <message>
        <source>Selection Mode</source>
        <translation>Exibição da seleção</translation>
    </message>
    <message>
        <source>"Marching ants"</source>
        <translation>“Formigas marchando”</translation>
    </message>
    <message>
        <source>Filled with color</source>
        <translation>Preenchida com cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Painel de dicas</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Travar o painel de controle</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Instalação</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Arraste este arquivo para a pasta Plugins do Photoshop ou do Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Error opening texture library</source>
        <translation>Erro ao abrir a biblioteca de texturas</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Erro ao carregar os dados da imagem do aplicativo hospedeiro</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Erro ao devolver os dados da imagem ao aplicativo hospedeiro</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Seleção</translation>
    </message>
    <message>
        <source>Read error of file:
 %1</source>
        <translation>Erro de leitura do arquivo:
 %1</translation>
    </message>
    <message>
        <source>The file is not a gray image:
 %1</source>
        <translation>O arquivo não é uma imagem em tons de cinza:
 %1</translation>
    </message>
    <message>
        <source>No selection for save.</source>
        <translation>Nenhuma seleção para salvar.</translation>
    </message>
    <message>
        <source>Invalid type of map data.</source>
        <translation>Tipo de dados de máscara inválido.</translation>
    </message>
    <message>
        <source>Write error of file:
 %1</source>
        <translation>Erro de gravação do arquivo:
 %1</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Primeiros passos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; 1. Marque a área a alterar com as ferramentas de seleção à esquerda.&lt;br&gt; 2. Escolha uma textura da biblioteca ou uma cor sólida.&lt;br&gt; 3. Ajuste a escala, o ângulo, a luz e o tom.&lt;br&gt; 4. Pressione Executar para ver o resultado e Aplicar para levá-lo à imagem.&lt;br&gt;&lt;br&gt; Deixe o mouse sobre qualquer controle para ler o que ele faz.</translation>
    </message>
    <message>
        <source>textureAngleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ângulo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Gira a textura na área selecionada.</translation>
    </message>
    <message>
        <source>textureScaleParamTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Escala&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Aumenta ou diminui o padrão da textura.</translation>
    </message>
    <message>
        <source>MasterColorizeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Colorir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; O quanto a textura é tingida com a cor ao lado.</translation>
    </message>
    <message>
        <source>MasterColorButtonTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Cor de tingimento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; A cor com que a textura é tingida. Clique nela e depois na imagem ou em uma cor para pegar essa cor.</translation>
    </message>
    <message>
        <source>textureImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Textura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; A textura em uso. Clique duas vezes nela para escolher outra da biblioteca.</translation>
    </message>
    <message>
        <source>lightShadeTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Arraste o ponto para definir a direção de onde vem a luz.</translation>
    </message>
    <message>
        <source>textureBrightTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Brilho&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Deixa o resultado mais claro ou mais escuro.</translation>
    </message>
    <message>
        <source>miscBalanceTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Profundidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Quanto do sombreamento da imagem o resultado mantém.</translation>
    </message>
    <message>
        <source>miscPowerCurveTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Deformação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; O quanto a textura se curva com o sombreamento da imagem.</translation>
    </message>
    <message>
        <source>ViewImageTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Janela de imagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Marque a área a alterar com as ferramentas à esquerda. Executar mostra o resultado na aba Processado; Original mostra a imagem como chegou.</translation>
    </message>
    <message>
        <source>File not found. Perhaps it was deleted or renamed.</source>
        <translation>Arquivo não encontrado. Talvez tenha sido excluído ou renomeado.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Select Eraser</source>
        <translation>Borracha de seleção</translation>
    </message>
    <message>
        <source>Load selection</source>
        <translation>Carregar seleção</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>Carrega de um arquivo uma seleção salva antes.</translation>
    </message>
    <message>
        <source>Save selection</source>
        <translation>Salvar seleção</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>Salva a seleção atual em um arquivo, para carregá-la de novo mais tarde.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Seleção rápida</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>Pinte sobre uma área: a seleção cresce para as partes de cor parecida.</translation>
    </message>
    <message>
        <source>TIP_SelectEraser</source>
        <translation>Borracha de seleção</translation>
    </message>
    <message>
        <source>HELP_SelectEraser</source>
        <translation>Pinte sobre uma área selecionada para retirar da seleção as partes de cor parecida.</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de restauração</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>Pinte para trazer de volta a imagem original onde o resultado não deve aparecer.</translation>
    </message>
    <message>
        <source>WorkTextureTEXT</source>
        <translation>Preenche a seleção com uma textura que acompanha o sombreamento da imagem.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textura</translation>
    </message>
    <message>
        <source>WorkColorTEXT</source>
        <translation>Preenche a seleção com uma cor sólida que mantém o sombreamento da imagem.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Colorir</translation>
    </message>
    <message>
        <source>Repetition</source>
        <translation>Repetição</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Reflexão</translation>
    </message>
    <message>
        <source>viewGridTEXT</source>
        <translation>Clique em uma cor da grade para pegá-la.</translation>
    </message>
    <message>
        <source>frendlyColorTEXT</source>
        <translation>Clique em uma das cores que combinam com a atual para pegá-la.</translation>
    </message>
    <message>
        <source>MonoColorBoxTEXT</source>
        <translation>A cor atual. Clique duas vezes nela para escolher outra na caixa de diálogo de cores.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brilho</translation>
    </message>
    <message>
        <source>Deepness</source>
        <translation>Profundidade</translation>
    </message>
    <message>
        <source>Warping</source>
        <translation>Deformação</translation>
    </message>
    <message>
        <source>ButtonAllResetTEXT</source>
        <translation>Devolve todos os parâmetros ao valor padrão.</translation>
    </message>
    <message>
        <source>Reset to Default Settings</source>
        <translation>Restaurar configurações padrão</translation>
    </message>
</context>
<context>
    <name>PostSurfUIClass</name>
    <message>
        <source>Repetition</source>
        <translation>Repetição</translation>
    </message>
    <message>
        <source>page_Face Repetition</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Repetição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; A textura é colocada lado a lado, ladrilho após ladrilho.</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Reflexão</translation>
    </message>
    <message>
        <source>page_Face Reflection</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Reflexão&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Um ladrilho da textura a cada dois é espelhado, para que as bordas se encontrem sem emenda.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Please wait...</source>
        <translation>Aguarde...</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Erro ao carregar os dados da imagem do aplicativo hospedeiro</translation>
    </message>
    <message>
        <source>Error loading selection from host application</source>
        <translation>Erro ao carregar a seleção do aplicativo hospedeiro</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Erro ao devolver os dados da imagem ao aplicativo hospedeiro</translation>
    </message>
</context>
<context>
    <name>SlaveProcess</name>
    <message>
        <source>RPC Error</source>
        <translation>Erro de RPC</translation>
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
        <translation>Memória insuficiente para processar a imagem...</translation>
    </message>
    <message>
        <source>Texture scale is not valid...</source>
        <translation>A escala da textura não é válida...</translation>
    </message>
    <message>
        <source>Texture image is too small...</source>
        <translation>A imagem da textura é pequena demais...</translation>
    </message>
    <message>
        <source>Scaled texture image is too small...</source>
        <translation>A imagem da textura redimensionada é pequena demais...</translation>
    </message>
    <message>
        <source>Source image is not loaded...</source>
        <translation>A imagem de origem não está carregada...</translation>
    </message>
    <message>
        <source>Texture image is not selected...</source>
        <translation>Nenhuma imagem de textura foi escolhida...</translation>
    </message>
    <message>
        <source>Select mask is not presented...</source>
        <translation>Não há máscara de seleção...</translation>
    </message>
    <message>
        <source>The texture path is too long to be kept with the filter&apos;s parameters. Please move the texture to a shorter path.</source>
        <translation>O caminho da textura é longo demais para ser guardado com os parâmetros do filtro. Mova a textura para um caminho mais curto.</translation>
    </message>
</context>
<context>
    <name>TexturePrew</name>
    <message>
        <source>Image size must be not less 50x50 px.</source>
        <translation>A imagem deve ter pelo menos 50x50 px.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Quick Selection</source>
        <translation>Seleção rápida</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Seleção retangular</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Seleção elíptica</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Seleção à mão livre</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Seleção poligonal</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Borracha de seleção</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de restauração</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Ferramenta Mão</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Ferramenta Zoom</translation>
    </message>
</context>
<context>
    <name>ZipLibrary</name>
    <message>
        <source>Animals</source>
        <translation>Animais</translation>
    </message>
    <message>
        <source>Fabrics</source>
        <translation>Tecidos</translation>
    </message>
    <message>
        <source>Leather</source>
        <translation>Couro</translation>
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
        <translation>Pedra</translation>
    </message>
    <message>
        <source>Wood</source>
        <translation>Madeira</translation>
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
        <translation>Minhas texturas</translation>
    </message>
    <message>
        <source>Folder not found. Perhaps it was deleted or renamed.</source>
        <translation>Pasta não encontrada. Talvez tenha sido excluída ou renomeada.</translation>
    </message>
    <message>
        <source>Load user texture</source>
        <translation>Carregar textura própria</translation>
    </message>
    <message>
        <source>Return to parameter panel</source>
        <translation>Voltar ao painel de parâmetros</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Pasta</translation>
    </message>
    <message>
        <source>Rescan the folder</source>
        <translation>Examinar a pasta de novo</translation>
    </message>
</context>
</TS>
