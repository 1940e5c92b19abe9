# The product's libraries, floor by floor: a library may include headers of the libraries it
# declares here, which all sit on lower floors. scripts/check-layers.py checks every include
# against these declarations and the graph for cycles; keep one vf_library() call per library.
# A library is a folder: it compiles every source under its folder except those under the folder
# of another library (frame/ is vf_frame_base, frame/app/ vf_frame, frame/work/ vf_frame_work).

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

# Floor 4: the compositing row kernels; planes to and from toolkit images; the gradient model.
vf_library(vf_product_images FOLDER product/images
  PUBLIC vf_pixels)
vf_library(vf_compositing FOLDER compositing
  PUBLIC vf_pixels vf_frame_base)
vf_library(vf_pixels_bridge FOLDER pixels/bridge
  PUBLIC vf_pixels
  PRIVATE vf_product_images vf_resources)
# The gradient model: the widget kit edits it and the shapes layer fills with it.
vf_library(vf_gradient_model FOLDER document/gradient
  PUBLIC vf_pixels vf_frame_base)

# Floor 5: the application object with its languages, and the pixel fills.
vf_library(vf_frame FOLDER frame/app
  PUBLIC vf_frame_base vf_pixels
  PRIVATE vf_platform vf_product_config)

# Floor 6: the OpenGL image display; the interface styles; the widget kit, which the image window
# and the document's panels use.
vf_library(vf_display FOLDER display
  PUBLIC vf_colour vf_display_geometry vf_engine_math vf_frame_base vf_pixels
  PRIVATE vf_product_images vf_style_colors)
vf_library(vf_styles FOLDER styles
  PRIVATE vf_frame vf_frame_base vf_resources vf_style_colors vf_window_shadow)
vf_library(vf_widgets FOLDER widgets
  PUBLIC vf_colour vf_gradient_model vf_pixels
  PRIVATE vf_frame vf_frame_base vf_pixels_bridge vf_platform vf_product_config vf_style_colors vf_styles
          vf_window_shadow)

# Floor 7: the image window and view tools.
vf_library(vf_view FOLDER view
  PUBLIC vf_display vf_display_geometry vf_frame_base vf_pixels vf_widgets
  PRIVATE vf_frame vf_pixels_bridge vf_style_colors vf_styles)

# Floor 8: the document model and workspace; the widget kit's split panel.
vf_library(vf_document FOLDER document
  PUBLIC vf_colour vf_display_geometry vf_frame_base vf_gradient_model vf_pixels vf_platform vf_view vf_widgets
  PRIVATE vf_compositing vf_display vf_engine_math vf_frame vf_pixels_bridge vf_styles)
# The split panel drives the image window, which itself uses the widget kit's controls.
vf_library(vf_widgets_view FOLDER widgets/view
  PUBLIC vf_view
  PRIVATE vf_widgets vf_styles vf_display vf_frame)

# Floor 9: the filter's working images over the document.
vf_library(vf_frame_work FOLDER frame/work
  PUBLIC vf_pixels
  PRIVATE vf_document vf_frame vf_frame_base)

# Floor 10: the re-texturing engine.
vf_library(vf_engine FOLDER engine
  PUBLIC vf_colour vf_frame_base vf_pixels
  PRIVATE vf_frame_work)

# Floor 10, beside the engine: the product's tools, which sit on the workspace and the view.
vf_library(vf_product_tools FOLDER product/tools
  PUBLIC vf_display vf_display_geometry vf_document vf_frame_base vf_pixels vf_view vf_widgets
  PRIVATE vf_compositing vf_frame_work vf_pixels_bridge vf_platform vf_styles)

# Floor 10, beside the engine: the host side of the bridge, which the product window calls: the
# transport, the rebuilt host records, the host calls and images, the host-load thread.
vf_library(vf_RPC_host FOLDER RPC/host
  PUBLIC vf_colour vf_document vf_frame_base vf_pixels vf_platform
  PRIVATE vf_frame vf_frame_work)

# Floor 12: image files.
vf_library(vf_formats FOLDER formats
  PUBLIC vf_colour vf_document vf_engine_math vf_frame_base vf_pixels
  PRIVATE vf_frame vf_pixels_bridge vf_product_config vf_product_images vf_resources vf_widgets)

# Floor 13: the product window and the texture picker.
vf_library(vf_product FOLDER product
  PUBLIC vf_document vf_engine vf_frame_base vf_frame_work vf_product_tools vf_view vf_widgets
  PRIVATE vf_RPC_host vf_display vf_formats vf_frame vf_pixels vf_platform vf_product_config vf_product_images
          vf_resources vf_style_colors vf_styles vf_widgets_view)

# Floor 14: the host bridge's entry, its slave loop and state machine, which drive everything
# below.
vf_library(vf_RPC FOLDER RPC
  PUBLIC vf_RPC_host vf_colour vf_document vf_frame_base vf_pixels vf_platform
  PRIVATE vf_engine vf_formats vf_frame vf_frame_work vf_product vf_product_config vf_styles
          vf_widgets)
