"""The units of the fuzz targets' inputs that the scaling check repeats."""
