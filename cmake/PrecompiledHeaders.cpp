// The source the precompiled-header targets need to exist; the headers are their whole point.
