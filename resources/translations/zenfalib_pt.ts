<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Opções de correção automática de cor</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algoritmos</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Realçar contraste monocromático</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Realçar contraste por canal</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Cores de destino &amp;&amp; corte</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Corte de sombras</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Corte de realces</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Salvar como padrão</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restaurar padrões</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Coloração</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Brilho</translation>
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
        <translation>Canal</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Modo spline</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Modo lápis</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Vermelhos</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Amarelos</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdes</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cianos</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Azuis</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Matiz</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosidade</translation>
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
        <translation>Exportar LUT</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>Importar LUT</translation>
    </message>
    <message>
        <source>Delete LUT</source>
        <translation>Excluir LUT</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Criar</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
</context>
<context>
    <name>Adj_LUTedit_UIClass</name>
    <message>
        <source>Minimum</source>
        <translation>Mínimo</translation>
    </message>
    <message>
        <source>Very Low</source>
        <translation>Muito baixa</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baixa</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Média</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Máximo</translation>
    </message>
    <message>
        <source>LUT Editor</source>
        <translation>Editor de LUT</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Nome do arquivo:</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>1D Curves</source>
        <translation>Curvas 1D</translation>
    </message>
    <message>
        <source>3D Cube</source>
        <translation>Cubo 3D</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D:</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>Tamanho da tabela da curva</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D:</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>Dimensão do cubo</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informações</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>Todos os canais</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>To null</source>
        <translation>Zerar</translation>
    </message>
    <message>
        <source>Reset to null data</source>
        <translation>Redefinir para dados nulos</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Restore of source data</source>
        <translation>Restaurar os dados de origem</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espaço</translation>
    </message>
    <message>
        <source>Sectors</source>
        <translation>Setores</translation>
    </message>
    <message>
        <source>Circles</source>
        <translation>Círculos</translation>
    </message>
    <message>
        <source>Reset to null data (on current tab)</source>
        <translation>Redefinir para dados nulos (guia atual)</translation>
    </message>
    <message>
        <source>Restore of source data (on current tab)</source>
        <translation>Restaurar os dados de origem (guia atual)</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentários</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Direitos autorais</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>Criado por</translation>
    </message>
    <message>
        <source>Save to file</source>
        <translation>Salvar em arquivo</translation>
    </message>
    <message>
        <source>Save to specified file</source>
        <translation>Salvar no arquivo indicado</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save to user preset and exit</source>
        <translation>Salvar como predefinição do usuário e sair</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Creating</source>
        <translation>Criação</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>Nome da predefinição não indicado</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>Substituir a predefinição?</translation>
    </message>
    <message>
        <source>Error during saving of LUT file</source>
        <translation>Erro ao salvar o arquivo LUT</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Input levels</source>
        <translation>Níveis de entrada</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Níveis de saída</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>Níveis</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Suavização</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Limiar</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>Vibração</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
</context>
<context>
    <name>Adjustment_LUT3D</name>
    <message>
        <source>3D LUTs</source>
        <translation>LUTs 3D</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Níveis</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Brilho/Contraste</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>Vibração/Saturação</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Matiz/Saturação</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>Equilíbrio de cores</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverter</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Limiar</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Preto e branco</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>Filtro de fotos</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>Mapa de gradiente (sólido)</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>Mapa de gradiente (ruído)</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>Cor seletiva</translation>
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
        <translation>Sim</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Não</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Padrões</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nova seleção</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Adicionar à seleção</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Subtrair da seleção</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Fazer interseção com a seleção</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>Nova seleção: a forma substitui a seleção atual. Arraste uma área selecionada para mover a seleção.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>Adicionar à seleção: a forma é acrescentada à seleção atual (mantenha Shift pressionada).</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>Subtrair da seleção: a forma é retirada da seleção atual (mantenha Alt pressionada).</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>Fazer interseção com a seleção: só a parte da seleção dentro da forma permanece (mantenha Shift e Alt pressionadas).</translation>
    </message>
    <message>
        <source>SmudgeTool_HINT_Strength</source>
        <translation>Intensidade: até onde o pincel arrasta as cores por onde passa.</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>Intensidade: quanto da imagem original cada traço pinta de volta.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensidade, %</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Difusão</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>Difusão: suaviza a borda da nova seleção ao longo deste número de pixels.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Suavizar: suaviza a borda da nova seleção.</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>A partir do centro</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>A partir do centro: a forma cresce a partir do ponto onde você pressiona.</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Estilo: desenhar a forma livremente, com proporção fixa entre largura e altura ou com tamanho fixo.</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proporção fixa</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Tamanho fixo</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Largura da proporção fixa, ou do tamanho fixo em pixels.</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>Altura da proporção fixa, ou do tamanho fixo em pixels.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Dados de camada vazios não são permitidos</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Shadows</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>Meios-tons</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Realces</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Preservar luminosidade</translation>
    </message>
    <message>
        <source>Cyan Red</source>
        <translation>Ciano Vermelho</translation>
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
        <translation>Azul Amarelo</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>Amarelo Azul</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Componentes de cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Altere os componentes da cor escolhida. Você pode mover os controles deslizantes ou digitar valores numéricos nos campos. Modelos de cor disponíveis: Tons de cinza, RGB, CMYK e Lab. Clique com o botão direito para escolher o modelo de cor.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Selecionar cor</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Sobreposição de cor</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Cor atual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Você pode definir a cor atual (base) na caixa de diálogo &lt;b&gt;Selecionar cor&lt;/b&gt; e nos painéis &lt;b&gt;Cor&lt;/b&gt;, &lt;b&gt;Amostras&lt;/b&gt; e &lt;b&gt;Roda de cores&lt;/b&gt;.&lt;br&gt;Também pode capturar a cor com a ferramenta &lt;b&gt;Conta-gotas&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Traçado de cor</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Borda</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canais</translation>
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
        <translation>Mesclar se</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta camada</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Camada subjacente</translation>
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
        <translation>Passagem</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Passagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo pode ser escolhido para um grupo de camadas. Se &lt;b&gt;Passagem&lt;/b&gt; for escolhido na lista de modos de mesclagem, as camadas do grupo interagem entre si e com as camadas abaixo da forma habitual, como se não estivessem agrupadas.</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Não há interação entre a camada ativa e a inferior: todos os pixels da camada superior aparecem normalmente. Neste modo, a mesclagem só se obtém ajustando a opacidade.</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolver</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dissolver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Atua quando a opacidade é menor que 100%. Reduzir a opacidade oculta ao acaso pixels da camada superior, e os pixels da camada inferior aparecem no lugar deles.</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Escurecer</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Escurecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, a camada superior parece mais escura que a inferior. Os pixels escuros da camada superior não mudam, e o branco fica transparente.</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicação</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Multiplicação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A camada superior escurece a inferior. As cores se combinam de modo a ficarem mais densas. A imagem escurece. O branco fica transparente.</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Superexposição de cores</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Superexposição de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, o contraste aumenta ao mesclar os pixels mais escuros da camada inferior com a cor da camada superior. Os pixels brancos da camada ficam transparentes. As sombras neste modo são mais intensas que em Multiplicação.</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Superexposição linear</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Superexposição linear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Atua como &lt;b&gt;Superexposição de cores&lt;/b&gt;, com efeito mais suave.</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Cor mais escura</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Cor mais escura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compara os pixels das camadas superior e inferior e mostra os mais escuros.</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Clarear</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Clarear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, as áreas mais claras da camada superior substituem as áreas mais escuras da camada inferior. Os pixels claros da camada superior não mudam, e os pixels pretos ficam transparentes.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Tela</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tela&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A camada superior clareia a inferior conforme seu brilho. O preto da camada superior fica transparente.</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Subexposição de cores</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Subexposição de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, a imagem da camada inferior é clareada pela redução do contraste conforme a cor da camada superior. O preto da camada superior fica transparente. O efeito nas áreas claras é ainda mais forte que no modo Tela.</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Subexposição linear</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Subexposição linear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Atua como Subexposição de cores, com menos efeito.</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Cor mais clara</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Cor mais clara&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compara os pixels das camadas superior e inferior e mostra os mais claros.</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sobrepor</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sobrepor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo combina os efeitos dos modos Multiplicação e Tela, mesclando a camada superior com a inferior. O resultado depende do brilho dos pixels das camadas: se os pixels da camada inferior forem mais escuros que os da superior, a imagem escurece (Multiplicação); se forem mais claros, a imagem clareia (Tela).</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luz suave&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A imagem é clareada conforme o brilho da camada superior. Se os pixels da camada superior forem mais claros que o cinza neutro (50%), a imagem clareia; se forem mais escuros, a camada inferior escurece. Se a camada superior for cinza neutro (exatamente 50%), não há efeito.</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz direta</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luz direta&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como no modo anterior, a imagem escurece (Multiplicação) se os pixels da camada superior forem mais escuros que o cinza neutro, e clareia (Tela) se forem mais claros. O contraste das cores é maior que em Luz suave. Se a camada superior for cinza neutro (exatamente 50%), não há efeito.</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Luz linear</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luz linear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se a cor de um pixel da camada superior for mais clara que o cinza 50%, a imagem clareia pelo aumento do brilho. Se for mais escura que o cinza 50%, a imagem escurece pela redução do brilho. Se a camada superior for cinza 50%, não há efeito.</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Luz brilhante</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luz brilhante&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se a cor de um pixel da camada superior for mais escura que o cinza 50%, a imagem escurece pelo aumento do contraste. Se for mais clara que o cinza 50%, a imagem clareia pela redução do contraste. Se a camada superior for cinza 50%, não há efeito.</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Luz do pino</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luz do pino&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se a cor de um pixel da camada superior for mais clara que o cinza 50%, os pixels mais escuros da camada inferior são substituídos e os mais claros não mudam. Se for mais escura que o cinza 50%, os pixels mais claros da camada inferior são substituídos e os mais escuros não mudam. O modo serve para efeitos especiais.</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Mistura sólida</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Mistura sólida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A cor do pixel resultante é obtida somando os valores de cor dos pixels. Se a soma de um canal for 255 ou mais, ele recebe o valor 255; caso contrário, 0. Por isso, em todos os pixels mesclados os canais vermelho, verde e azul valem 0 ou 255. As cores dos pixels são substituídas por vermelho, verde, azul, ciano, magenta, amarelo, branco ou preto puros, criando um efeito de posterização.</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferença</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Diferença&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo mostra a diferença tonal entre o conteúdo de duas camadas. As cores são invertidas conforme o brilho dos pixels das camadas superior e inferior. Se a camada superior for branca, as cores da camada inferior são invertidas; se for preta, nada muda.</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusão</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exclusão&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como no modo anterior, a inversão da cor depende do brilho dos pixels das camadas superior e inferior. Pixels de cores intermediárias aparecem em cinza, reduzindo o contraste. Mesclar com branco inverte as cores da camada inferior; mesclar com preto não tem efeito.</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrair</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Subtrair&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, a cor final do pixel é a diferença entre os valores de cor dos pixels das camadas. Se o resultado da subtração for negativo, o pixel fica preto.</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividir</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dividir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A cor resultante é obtida dividindo os valores de cor dos pixels inferiores pelos valores de cor dos pixels superiores. Se aplicarmos à imagem sua própria cópia, ela ficará totalmente branca.</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Matiz</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Matiz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, os pixels resultantes têm o brilho e a saturação da camada inferior e o matiz da camada superior.</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Saturação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, os pixels resultantes usam o brilho e o matiz da camada inferior e a saturação da camada superior.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, os pixels resultantes têm o brilho da camada inferior e o matiz e a saturação da camada superior. Este modo serve para tonalizar imagens.</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminosidade</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Luminosidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, os pixels resultantes recebem o matiz e a saturação da camada inferior e o brilho da camada superior.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Abrir imagem</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Abrir imagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre uma imagem para processar. Um clique com o botão direito neste botão mostra a lista de arquivos recentes.&lt;br&gt;Você também pode arrastar a imagem para a área de trabalho do programa.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salvar imagem como</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salvar imagem como&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Salvar como&lt;/b&gt; para salvar a imagem processada.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Imprimir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Imprimir&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ajuda&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os arquivos de ajuda são copiados para o seu computador durante a instalação do programa.&lt;br&gt;Pressione este botão para abrir a ajuda do programa. A tecla de atalho é &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Sobre o programa</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sobre o programa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a janela &lt;b&gt;Sobre&lt;/b&gt; com a versão do programa e informações sobre ele.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão aplica o resultado à imagem e fecha o plug-in.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Preferências&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Preferências&lt;/b&gt; para alterar as opções do programa.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Executar &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão inicia o processamento da imagem com as configurações atuais. &lt;br&gt;Ao alterar outros parâmetros, pressione o botão novamente para processar a imagem com as novas configurações.</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Cancelar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão para fechar o plug-in sem salvar as alterações.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desfazer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use o botão para desfazer a última operação. É possível desfazer várias operações seguidas.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Refazer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use o botão para refazer a última operação desfeita. É possível refazer várias operações seguidas.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Processamento em lote&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Processamento em lote&lt;/b&gt; para processar automaticamente uma série de imagens.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartilhar</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Compartilhar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão permite publicar imagens do programa nas redes sociais.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Fundo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Camada %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>cópia</translation>
    </message>
    <message>
        <source>State %1</source>
        <translation>Estado %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Grupo %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Seleção %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Empty LUT</source>
        <translation>LUT vazia</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>Importar LUT</translation>
    </message>
    <message>
        <source>3D LUT "%1"
already exist, override ?</source>
        <translation>A LUT 3D "%1"
já existe, substituir?</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
"%1"</source>
        <translation>Erro ao copiar o arquivo LUT para:
"%1"</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>Exportar LUT</translation>
    </message>
    <message>
        <source>LUT-file already exist</source>
        <translation>O arquivo LUT já existe</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Espaço de cor incompatível</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>O arquivo de predefinições destina-se a outro efeito</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Excluir predefinição personalizada</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Salvar predefinição personalizada</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Cancelar o salvamento da predefinição personalizada</translation>
    </message>
    <message>
        <source>Preset name "%1" reservied</source>
        <translation>O nome de predefinição "%1" é reservado</translation>
    </message>
    <message>
        <source>Preset name "%1" already exist, override ?</source>
        <translation>A predefinição "%1" já existe. Substituí-la?</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra projetada</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Espalhamento</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Chanfro</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Relevo</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Cachecol</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Relevo</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacidade das sombras</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacidade dos realces</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profundidade</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Borda</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Seek error!</source>
        <translation>Erro de posicionamento!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Erro de gravação!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Erro de leitura!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Espaço de cor não suportado!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>A imagem é grande demais!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profundidade de bits não suportada!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Não é possível abrir o arquivo</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>O arquivo é sequencial!</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de arquivo inválido</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Exceção desconhecida</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Arquivo danificado!</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Cancelado pelo usuário</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Não é possível criar JpegFileStruct!</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Tipos de imagem</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Selecione o arquivo a abrir</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Selecione um ou mais arquivos a abrir</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Tamanho de bloco inválido!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Leitura além do fim do arquivo!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Erro de CRC!</translation>
    </message>
    <message>
        <source>Unsupported channel type!</source>
        <translation>Tipo de canal não suportado!</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>Bloco &apos;IHDR&apos; ausente!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Bloco &apos;IDAT&apos; ausente!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Bloco &apos;IEND&apos; ausente!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>A largura da imagem é zero!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>A altura da imagem é zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profundidade de bits inválida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Tipo de cor inválido!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Método de compactação desconhecido!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Método de filtro desconhecido!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Método de entrelaçamento desconhecido!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Tamanho de paleta inválido!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Método de compactação do perfil desconhecido!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Erro de leitura</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Não é possível criar PsdFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>Codificação não suportada: %1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>Seção &apos;svg&apos; ausente!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Tag TIFF inválida!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compactação não suportada: %1</translation>
    </message>
    <message>
        <source>floating point predictor</source>
        <translation>preditor de ponto flutuante</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Não é possível criar TiffFileStruct!</translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Reverse Gradient</source>
        <translation>Inverter gradiente</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>Arquivos de biblioteca de gradientes</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>Biblioteca de gradientes</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Novo gradiente</translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation>Deseja excluir %1?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>Exportar biblioteca de gradientes</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Não é possível gravar o arquivo %1:
%2.</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>Importar biblioteca de gradientes</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Não é possível ler o arquivo %1:
%2.</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
</context>
<context>
    <name>GradientLibrary</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Novo gradiente</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>Excluir gradiente</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>Importar biblioteca</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>Exportar biblioteca</translation>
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
        <translation>Modelo de cor</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Aspereza</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>Adicionar transparência</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Pontilhamento</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>Semente aleatória</translation>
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
        <translation>Suavidade</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>Usar gradiente alfa</translation>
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
        <translation>Processado</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Depois</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Antes</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique na placa de cor para definir a cor do brilho na caixa de seleção de cor.</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Brilho interno</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Brilho</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique na placa de cor para definir a cor da sombra na caixa de seleção de cor.</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interna</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Espalhamento</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>Escolher arquivo LUT 3D</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Executar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Ajuda</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;ajuda...</translation>
    </message>
    <message>
        <source>ZENFA web-site</source>
        <translation>Site da ZENFA</translation>
    </message>
    <message>
        <source>About ZENFA</source>
        <translation>Sobre ZENFA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferências...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair de</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Página inicial de %1...</translation>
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
        <translation>polegadas</translation>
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
        <translation>pontos</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>paicas</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>por cento</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>px</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>pol</translation>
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
        <translation>Padrão</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Brilho externo</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Espalhamento</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Warming Filter (85)</source>
        <translation>Filtro de aquecimento (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>Filtro de aquecimento (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>Filtro de aquecimento (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>Filtro de resfriamento (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>Filtro de resfriamento (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>Filtro de resfriamento (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Vermelho</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Laranja</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarelo</translation>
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
        <translation>Azul</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Violeta</translation>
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
        <translation>Vermelho profundo (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>Azul profundo (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>Esmeralda profundo (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>Amarelo profundo (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>Subaquático</translation>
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
        <translation>Cor</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>Coeficiente de luminosidade</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Preservar luminosidade</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>predefinições</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>Exportar predefinição</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>Importar predefinição</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Excluir tudo antes de importar</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Se o nome da predefinição já existir</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renomear e adicionar</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>Predefinições do usuário</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Importar predefinições</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Exportar predefinições</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Interrupt image processing?</source>
        <translation>Interromper o processamento da imagem?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Atenção</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Deseja salvar as alterações?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Deseja aplicar as alterações?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Deseja salvar as alterações em %1?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Deseja aplicar as alterações a %1?</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Não salvar</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Não aplicar</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salvar</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Aplicar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Cetim</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverter</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>Salvar como BMP:</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverter a ordem das linhas</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compactar (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
    <message>
        <source>Save as Jpeg:</source>
        <translation>Salvar como JPEG:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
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
        <translation>Compactação</translation>
    </message>
    <message>
        <source>Save as PNG:</source>
        <translation>Salvar como PNG:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelaçado</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolução</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Save as PSD:</source>
        <translation>Salvar como PSD:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Camadas</translation>
    </message>
    <message>
        <source>Editable text and shapes</source>
        <translation>Texto e formas editáveis</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualidade JPEG</translation>
    </message>
    <message>
        <source>Save as TIF:</source>
        <translation>Salvar como TIF:</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compactação</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhuma</translation>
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
        <translation>Ordem dos bytes</translation>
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
        <translation>Ordem dos pixels</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Entrelaçado (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Por canal (RRGGBB)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>Salvar como WebP:</translation>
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
        <translation>Sem perdas</translation>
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
        <translation>Salvar no formato Zenfa:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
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
        <translation>Vermelhos</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Amarelos</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdes</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cianos</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Azuis</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Brancos</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>Neutros</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Pretos</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tom</translation>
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
        <translation>Amarelo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Preto</translation>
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
        <translation>Preenchimento da forma</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Traçado</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=#18115A&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Pontilhamento</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Alinhado</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavização</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Escolher o modo de abas ou um modo dividido</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Trocar as vistas no modo dividido</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Escolher a cor de fundo da vista</translation>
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
        <translation>Externo</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ZenfaStyle</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Cinza</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Escuro</translation>
    </message>
    <message>
        <source>ModernStyle</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Escuro</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>Comandos de seleção: inverter a seleção ou removê-la.</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>Padrão: devolve todos os parâmetros da ferramenta ao valor padrão.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Adicionar</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrair</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>Substituir: a seleção do traço substitui a seleção atual.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>Adicionar: o traço acrescenta à seleção. Mantenha Ctrl pressionada para adicionar com outro modo escolhido.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>Subtrair: o traço retira da seleção. Mantenha Alt pressionada para subtrair com outro modo escolhido.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolerância</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>Tolerância: até onde, em cor, a seleção se espalha a partir da cor sob o pincel. Com 0 o pincel seleciona apenas o que cobre.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Tamanho do pincel</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>Tamanho do pincel: o diâmetro do pincel em pixels da imagem (clique com o botão direito na imagem para um painel rápido).</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Dureza do pincel</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>Dureza do pincel: a parte do pincel que pinta com intensidade total; o resto se esvai em direção à borda.</translation>
    </message>
    <message>
        <source>A</source>
        <comment>angle</comment>
        <translation>Â</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Configurações da camada de forma</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Pergunta, aviso ou mensagem</translation>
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
        <translation>Navegador</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; Aqui você pode navegar pela imagem e mudar sua escala. O quadro mostra a parte da imagem visível agora na janela de imagem. Arraste o quadro para ver outras partes da imagem. Use o controle deslizante ou os botões &lt;b&gt;+&lt;/b&gt; e &lt;b&gt;-&lt;/b&gt; para mudar a escala da imagem. O menu suspenso oferece alguns fatores usados com frequência.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Ajustar imagem</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reduzir</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Ampliar</translation>
    </message>
</context>
<context>
    <name>Zenfa::GPU::GPUWidget</name>
    <message>
        <source>
Please send the log file "ZENFA.log" to %1 so that we can help.
</source>
        <translation>
Envie o arquivo de registro "ZENFA.log" para %1 para que possamos ajudar.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>A placa de vídeo &lt;%1&gt; não oferece os recursos necessários:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Tamanho de textura pequeno demais: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Estágios de mesclagem insuficientes: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato de textura não suportado: %1
</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Não é possível iniciar a aceleração por hardware:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Nenhum acelerador gráfico 3D foi encontrado.
</translation>
    </message>
</context>
</TS>
