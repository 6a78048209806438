#!/usr/bin/env python3
"""Draws the installation's own pictures that AppConfig.xml names: the
log-in window's left picture, the start-up picture and the program icon,
in the dark red-on-black face of the shipped skin. They are written as SVG
text, so nothing but the standard library is needed. Run it from this
folder to refresh the files."""

# The thermal palette of the scene: cold to hot.
IRON = ["#120612", "#3a0a3c", "#7a1048", "#b5173a", "#e2421f", "#f5861c", "#ffc43a", "#fff3b0"]


def heat_gradient(name, cx, cy, r):
    # Hot at the centre (offset 0), fading out at the rim; offsets ascend.
    hot_first = list(reversed(IRON))
    stops = "".join('<stop offset="%.2f" stop-color="%s" stop-opacity="%.2f"/>'
                    % (i / (len(IRON) - 1), c, 0.0 if i == len(IRON) - 1 else 1.0)
                    for i, c in enumerate(hot_first))
    return ('<radialGradient id="%s" cx="%.1f" cy="%.1f" r="%.1f" gradientUnits="userSpaceOnUse">%s</radialGradient>'
            % (name, cx, cy, r, stops))


def brackets(x0, y0, x1, y1, arm, colour, width):
    """The four corner marks of a camera's measuring frame."""
    d = []
    for (x, y, sx, sy) in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
        d.append("M%d %d V%d M%d %d H%d" % (x, y + sy * arm, y, x, y, x + sx * arm))
    return '<path d="%s" stroke="%s" stroke-width="%s" fill="none" stroke-linecap="square"/>' % (
        " ".join(d), colour, width, )


def login_background(w=540, h=500):
    grid = "".join('<path d="M%d 0 V%d" />' % (x, h) for x in range(30, w, 30))
    grid += "".join('<path d="M0 %d H%d" />' % (y, w) for y in range(30, h, 30))
    # A warm body in the measuring frame: a large cooler halo, a hot core
    # and a second, smaller source.
    blobs = (heat_gradient("halo", 262, 250, 170) + heat_gradient("core", 250, 232, 92)
             + heat_gradient("side", 372, 318, 64))
    scale_stops = "".join('<stop offset="%.2f" stop-color="%s"/>' % (i / (len(IRON) - 1), c)
                          for i, c in enumerate(reversed(IRON)))
    ticks = "".join('<path d="M486 %d H494"/>' % y for y in range(120, 381, 26))
    return """<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <defs>
    <linearGradient id="base" x1="0" y1="0" x2="{w}" y2="{h}" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#1b1d21"/><stop offset="0.6" stop-color="#1a1214"/><stop offset="1" stop-color="#2c0a10"/>
    </linearGradient>
    <linearGradient id="scale" x1="0" y1="120" x2="0" y2="380" gradientUnits="userSpaceOnUse">{scale_stops}</linearGradient>
    {blobs}
  </defs>
  <rect width="{w}" height="{h}" fill="url(#base)"/>
  <g stroke="#ffffff" stroke-opacity="0.04" stroke-width="1">{grid}</g>
  <circle cx="262" cy="250" r="170" fill="url(#halo)" fill-opacity="0.55"/>
  <ellipse cx="250" cy="232" rx="92" ry="110" fill="url(#core)" fill-opacity="0.9"/>
  <circle cx="372" cy="318" r="64" fill="url(#side)" fill-opacity="0.7"/>
  {frame}
  <g stroke="#e6e6e6" stroke-opacity="0.85" stroke-width="1.5" fill="none">
    <circle cx="250" cy="232" r="9"/>
    <path d="M250 208 V220 M250 244 V256 M226 232 H238 M262 232 H274"/>
  </g>
  <circle cx="250" cy="232" r="2" fill="#c8102e"/>
  <rect x="470" y="120" width="12" height="260" fill="url(#scale)" stroke="#3c3f44"/>
  <g stroke="#8a8d93" stroke-width="1">{ticks}</g>
  <rect x="0" y="{bar}" width="{w}" height="4" fill="#c8102e"/>
</svg>
""".format(w=w, h=h, grid=grid, blobs=blobs, scale_stops=scale_stops, ticks=ticks, bar=h - 4,
           frame=brackets(110, 92, 414, 396, 26, "#e6e6e6", 2))


def program_icon(size=64):
    return """<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 64 64">
  <defs>{core}</defs>
  <rect x="2" y="2" width="60" height="60" rx="12" fill="#1d1f22" stroke="#c8102e" stroke-width="3"/>
  <circle cx="32" cy="32" r="20" fill="url(#core)"/>
  <circle cx="32" cy="32" r="20" fill="none" stroke="#e6e6e6" stroke-width="2.5"/>
  <circle cx="32" cy="32" r="3" fill="#1d1f22"/>
</svg>
""".format(s=size, core=heat_gradient("core", 32, 32, 20))


def welcome_picture(w=600, h=340):
    return """<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <defs>
    <linearGradient id="base" x1="0" y1="0" x2="{w}" y2="{h}" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#1b1d21"/><stop offset="1" stop-color="#2a0b10"/>
    </linearGradient>
    {core}
  </defs>
  <rect width="{w}" height="{h}" fill="url(#base)" stroke="#3c3f44"/>
  <ellipse cx="300" cy="140" rx="120" ry="92" fill="url(#core)" fill-opacity="0.85"/>
  {frame}
  <rect x="0" y="{bar}" width="{w}" height="4" fill="#c8102e"/>
</svg>
""".format(w=w, h=h, bar=h - 4, core=heat_gradient("core", 300, 140, 120),
           frame=brackets(170, 40, 430, 240, 22, "#e6e6e6", 2))


if __name__ == "__main__":
    for name, text in (("LoginBackground.svg", login_background()), ("SoftwareIcon.svg", program_icon()),
                       ("Welcome.svg", welcome_picture())):
        with open("Images/" + name, "w") as f:
            f.write(text)
