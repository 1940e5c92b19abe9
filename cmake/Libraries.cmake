# The product's libraries, floor by floor: a library may include headers of the libraries it
# declares here, which all sit on lower floors. scripts/check-layers.py checks every include
# against these declarations and the graph for cycles; keep one vf_library() call per library.
# A library is a folder: it compiles every source under its folder except those under the folder
# of another library. A library's folder lies inside another's only when it is a private part of
# that parent: on a lower floor, and declared by nothing outside the parent's folder
# (product/tools/ is vf_product_tools inside vf_product). A library that others share has a
# top-level folder of its own.
# A library's floor is one above the highest of its dependencies.

# Floor 0: no project dependencies: the platform stand-ins, the product's names, version and web
# addresses, dense matrix routines, the compiled-in resources, the style's custom colour roles and
# the frameless windows' drop shadow.
vf_library(vf_platform FOLDER platform)
vf_library(vf_config FOLDER config)
vf_library(vf_linalg FOLDER linalg)
vf_library(vf_resources FOLDER resources)
vf_library(vf_style_colors FOLDER stylecolors)
vf_library(vf_window_shadow FOLDER windowshadow)

# Floor 1: logging, settings, locations, the job pool, progress, regions and value codecs.
vf_library(vf_frame_base FOLDER frame
  PRIVATE vf_config vf_platform)

# Floor 2: the colour engine; the 3x3 geometry, without OpenGL; the application object with its
# languages.
vf_library(vf_colour FOLDER colour
  PUBLIC vf_frame_base)
vf_library(vf_geometry FOLDER geometry
  PUBLIC vf_frame_base)
vf_library(vf_application FOLDER application
  PUBLIC vf_frame_base
  PRIVATE vf_config vf_platform)

# Floor 3: pixel storage, pixel operators and raster algorithms; the interface styles.
vf_library(vf_pixels FOLDER pixels
  PUBLIC vf_colour vf_frame_base vf_geometry
  PRIVATE vf_linalg)
vf_library(vf_styles FOLDER styles
  PRIVATE vf_application vf_resources vf_style_colors vf_window_shadow)

# Floor 4: blending (the operator families, the blend-mode table, the combine functions and
# blend-if); planes to and from toolkit images; the gradient model, which the widget kit edits and
# the shapes layer fills with.
vf_library(vf_compositing FOLDER compositing
  PUBLIC vf_frame_base vf_pixels)
vf_library(vf_imagebridge FOLDER imagebridge
  PRIVATE vf_frame_base vf_pixels vf_resources)
vf_library(vf_gradient_model FOLDER gradient
  PUBLIC vf_frame_base vf_pixels)

# Floor 5: the document model (documents, layers, selections, metadata, vector and text layers,
# undo and the render graph), which no interface library reaches; the OpenGL image display; the
# widget kit.
vf_library(vf_document FOLDER document
  PUBLIC vf_colour vf_compositing vf_frame_base vf_geometry vf_gradient_model vf_pixels vf_platform
  PRIVATE vf_imagebridge vf_linalg)
vf_library(vf_display FOLDER display
  PUBLIC vf_colour vf_frame_base vf_geometry vf_linalg vf_pixels
  PRIVATE vf_imagebridge vf_style_colors)
vf_library(vf_widgets FOLDER widgets
  PUBLIC vf_frame_base vf_gradient_model vf_pixels
  PRIVATE vf_application vf_colour vf_config vf_imagebridge vf_platform vf_style_colors vf_styles
          vf_window_shadow)

# Floor 6: image files, over the document model only; the image window, its view tools and the
# split panel that drives it.
vf_library(vf_formats FOLDER formats
  PUBLIC vf_colour vf_compositing vf_document vf_frame_base vf_geometry vf_gradient_model vf_linalg vf_pixels
  PRIVATE vf_application vf_config vf_imagebridge vf_platform vf_resources)
vf_library(vf_view FOLDER view
  PUBLIC vf_display vf_frame_base vf_geometry vf_pixels vf_widgets
  PRIVATE vf_application vf_imagebridge vf_style_colors vf_styles)

# Floor 7: the workspace, which attaches a document to image windows and tools: its views,
# commands and renders, the guide tool's and the colour picker's workspace side.
vf_library(vf_workspace FOLDER workspace
  PUBLIC vf_display vf_document vf_frame_base vf_pixels vf_view vf_widgets
  PRIVATE vf_application vf_colour)

# Floor 8: the property panels of layers and the save-options panels of the file formats; the
# filter's working images over the workspace, with their pixel operators.
vf_library(vf_panels FOLDER panels
  PUBLIC vf_document vf_frame_base vf_pixels vf_view vf_widgets vf_workspace
  PRIVATE vf_application vf_compositing vf_config vf_display vf_formats vf_platform vf_resources
          vf_style_colors vf_styles)
vf_library(vf_workimages FOLDER workimages
  PUBLIC vf_frame_base vf_pixels
  PRIVATE vf_document vf_workspace)

# Floor 9: the re-texturing engine; the product's tools, which sit on the workspace and the view;
# the host side of the bridge, which the product window calls: the transport, the rebuilt host
# records, the host calls and images, the host-load thread.
vf_library(vf_engine FOLDER engine
  PUBLIC vf_colour vf_frame_base vf_pixels
  PRIVATE vf_workimages)
vf_library(vf_product_tools FOLDER product/tools
  PUBLIC vf_display vf_document vf_frame_base vf_geometry vf_pixels vf_view vf_widgets
  PRIVATE vf_application vf_compositing vf_imagebridge vf_platform vf_styles vf_workimages vf_workspace)
vf_library(vf_hostbridge FOLDER hostbridge
  PUBLIC vf_colour vf_document vf_frame_base vf_pixels vf_platform
  PRIVATE vf_application vf_workimages vf_workspace)

# Floor 10: the product window and the texture picker.
vf_library(vf_product FOLDER product
  PUBLIC vf_engine vf_frame_base vf_product_tools vf_view vf_widgets vf_workimages vf_workspace
  PRIVATE vf_application vf_config vf_display vf_document vf_formats vf_hostbridge vf_imagebridge
          vf_pixels vf_platform vf_resources vf_style_colors vf_styles)

# Floor 11: the worker's entry, its slave loop and state machine, which drive everything below.
vf_library(vf_worker FOLDER worker
  PUBLIC vf_frame_base vf_hostbridge
  PRIVATE vf_application vf_config vf_engine vf_formats vf_pixels vf_platform vf_product vf_styles
          vf_widgets vf_workimages)
