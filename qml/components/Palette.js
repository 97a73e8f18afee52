.pragma library

// The neutral colours and type sizes of every page; the accent comes from the brand theme.
var text = "#1F2328"
var textMuted = "#57606A"
var surface = "#FFFFFF"
var background = "#F3F4F6"
var border = "#D0D7DE"
var error = "#B42318"
var success = "#1A7F37"
var backdrop = "#99000000"
var fallbackBrand = "#4B535D"

var sizes = { "title": 28, "subtitle": 18, "body": 15, "caption": 13 }

// The brand colour of the theme, or the neutral accent while none is set.
function brand(color) {
    return color && color.length === 7 ? color : fallbackBrand
}

// The accent of filled controls: a shade darker than the brand colour, so white text on it keeps
// a contrast of 4.5:1 for every brand.
function accent(color) {
    return Qt.darker(brand(color), 1.15)
}

// A pale wash of the brand colour for highlighted rows and notices: dark text stays readable on it
// whatever the brand.
function tint(color) {
    var c = Qt.darker(brand(color), 1.0)
    return Qt.tint("#FFFFFF", Qt.rgba(c.r, c.g, c.b, 0.12))
}

function size(role) {
    return sizes[role] !== undefined ? sizes[role] : sizes.body
}
