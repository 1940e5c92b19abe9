# The product's libraries, floor by floor: a library may include headers of the libraries it
# declares here, which all sit on lower floors. scripts/check-layers.py checks every include
# against these declarations and the graph for cycles; keep one vf_library() call per library.
# A library is a folder: it compiles every source under its folder except those under the folder
# of another library. A library's folder lies inside another's only when it is on a lower floor,
# a part its parent builds on (document/gradient/ is vf_gradient_model inside vf_document).
# A library's floor is one above the highest of its dependencies.

# Floor 0: no project dependencies.
vf_library(vf_platform FOLDER platform)
vf_library(vf_product_config FOLDER product/config)
vf_library(vf_engine_math FOLDER engine/math)
vf_library(vf_resources FOLDER resources)
vf_library(vf_style_colors FOLDER styles/colors)
vf_library(vf_window_shadow FOLDER widgets/shadow)

# Floor 1: logging, settings, locations, the job pool, progress, regions and value codecs.
vf_library(vf_frame_base FOLDER frame
  PRIVATE vf_platform vf_product_config)

# Floor 2: the colour engine; the display's 3x3 geometry, without OpenGL.
vf_library(vf_colour FOLDER colour
  PUBLIC vf_frame_base)
vf_library(vf_display_geometry FOLDER display/geometry
  PUBLIC vf_frame_base)

# Floor 3: pixel storage, pixel operators and raster algorithms.
vf_library(vf_pixels FOLDER pixels
  PUBLIC vf_colour vf_display_geometry vf_frame_base
  PRIVATE vf_engine_math)

# Floor 4: blending (the operator families, the blend-mode table, the combine functions and
# blend-if); planes to and from toolkit images; the gradient model; the application object with
# its languages, and the pixel fills.
vf_library(vf_compositing FOLDER compositing
  PUBLIC vf_pixels vf_frame_base)
vf_library(vf_product_images FOLDER product/images
  PRIVATE vf_pixels vf_resources)
# The gradient model: the widget kit edits it and the shapes layer fills with it.
vf_library(vf_gradient_model FOLDER document/gradient
  PUBLIC vf_pixels vf_frame_base)
vf_library(vf_application FOLDER application
  PUBLIC vf_frame_base vf_pixels
  PRIVATE vf_platform vf_product_config)

# Floor 5: the document model (documents, layers, selections, metadata, vector and text layers,
# undo and the render graph), which no interface library reaches; the OpenGL image display; the
# interface styles.
vf_library(vf_document FOLDER document
  PUBLIC vf_colour vf_compositing vf_display_geometry vf_frame_base vf_gradient_model vf_pixels vf_platform
  PRIVATE vf_engine_math vf_product_images)
vf_library(vf_display FOLDER display
  PUBLIC vf_colour vf_display_geometry vf_engine_math vf_frame_base vf_pixels
  PRIVATE vf_product_images vf_style_colors)
vf_library(vf_styles FOLDER styles
  PRIVATE vf_application vf_resources vf_style_colors vf_window_shadow)

# Floor 6: image files, over the document model only; the widget kit.
vf_library(vf_formats FOLDER formats
  PUBLIC vf_colour vf_display_geometry vf_document vf_engine_math vf_frame_base vf_gradient_model vf_pixels
  PRIVATE vf_application vf_platform vf_product_config vf_product_images vf_resources)
vf_library(vf_widgets FOLDER widgets
  PUBLIC vf_gradient_model vf_pixels
  PRIVATE vf_application vf_colour vf_frame_base vf_platform vf_product_config vf_product_images vf_style_colors
          vf_styles vf_window_shadow)

# Floor 7: the image window, its view tools and the split panel that drives it.
vf_library(vf_view FOLDER view
  PUBLIC vf_display vf_display_geometry vf_frame_base vf_pixels vf_widgets
  PRIVATE vf_application vf_product_images vf_style_colors vf_styles)

# Floor 8: the workspace, which attaches a document to image windows and tools: its views,
# commands and renders, the guide tool's and the colour picker's workspace side.
vf_library(vf_workspace FOLDER workspace
  PUBLIC vf_display vf_document vf_frame_base vf_pixels vf_view vf_widgets
  PRIVATE vf_application vf_colour)

# Floor 9: the property panels of layers and the save-options panels of the file formats; the
# filter's working images over the workspace.
vf_library(vf_panels FOLDER panels
  PUBLIC vf_document vf_frame_base vf_pixels vf_view vf_widgets vf_workspace
  PRIVATE vf_application vf_compositing vf_display vf_formats vf_platform vf_product_config vf_resources vf_style_colors vf_styles)
vf_library(vf_workimages FOLDER workimages
  PUBLIC vf_pixels
  PRIVATE vf_application vf_document vf_frame_base vf_workspace)

# Floor 10: the re-texturing engine; the product's tools, which sit on the workspace and the view;
# the host side of the bridge, which the product window calls: the transport, the rebuilt host
# records, the host calls and images, the host-load thread.
vf_library(vf_engine FOLDER engine
  PUBLIC vf_colour vf_frame_base vf_pixels
  PRIVATE vf_workimages)
vf_library(vf_product_tools FOLDER product/tools
  PUBLIC vf_display vf_display_geometry vf_document vf_frame_base vf_pixels vf_view vf_widgets
  PRIVATE vf_application vf_compositing vf_platform vf_product_images vf_styles vf_workimages vf_workspace)
vf_library(vf_RPC_host FOLDER RPC/host
  PUBLIC vf_colour vf_document vf_frame_base vf_pixels vf_platform
  PRIVATE vf_application vf_workimages vf_workspace)

# Floor 11: the product window and the texture picker.
vf_library(vf_product FOLDER product
  PUBLIC vf_engine vf_frame_base vf_product_tools vf_view vf_widgets vf_workimages vf_workspace
  PRIVATE vf_RPC_host vf_application vf_display vf_document vf_formats vf_pixels vf_platform vf_product_config
          vf_product_images vf_resources vf_style_colors vf_styles)

# Floor 12: the host bridge's entry, its slave loop and state machine, which drive everything
# below.
vf_library(vf_RPC FOLDER RPC
  PUBLIC vf_RPC_host vf_frame_base
  PRIVATE vf_application vf_engine vf_formats vf_pixels vf_platform vf_product vf_product_config vf_styles
          vf_widgets vf_workimages)
