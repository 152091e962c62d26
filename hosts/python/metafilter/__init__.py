"""Windows metafiles (WMF and EMF) for Python through the metafilter filter module.

    import metafilter
    picture = metafilter.render("drawing.emf", dpi=150)   # a metafilter.Picture
    picture.image.save("drawing.png")                     # a PIL.Image, with Pillow
    metafilter.save(picture, "copy.emf")                  # the format follows the name
    pdf = metafilter.render_pdf("drawing.emf")            # bytes; render_svg, render_eps too

Every argument and result is a plain value, so the functions run as they are under
multiprocessing, Dask or Spark; they may be called from several threads at once.
`import metafilter.pillow` teaches Pillow to open and save these formats.
"""

from ._version import __version__
from ._errors import (MetafilterError, MetafilterFileNotFoundError, MetafilterIsADirectoryError,
                      MetafilterNotADirectoryError, MetafilterPermissionError)
from ._picture import Info, Picture
from ._render import info
from ._save import save
from ._composite import render
from ._vector import render_eps, render_pdf, render_svg

__all__ = ["info", "render", "render_pdf", "render_svg", "render_eps", "save", "MetafilterError", "MetafilterFileNotFoundError", "MetafilterPermissionError",
           "MetafilterIsADirectoryError", "MetafilterNotADirectoryError", "Info", "Picture", "__version__"]
