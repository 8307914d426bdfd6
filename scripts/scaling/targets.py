"""Which units each fuzz target's inputs are made of (one splitter a target)."""

from .music_units import module_units
from .picture_units import gif_units, j2k_units, jpeg_units, png_units, tga_units
from .record_units import demo_units, pak_units
from .sound_units import au_units, mp3_units, ogg_units, wav_units
from .text_units import score_table_units, text_units
from .xml_units import xml_units

SPLITTERS = {
    "animation_file": xml_units,
    "demo_reader": demo_units,
    "font_descriptor": text_units,
    "hierarchy_file": xml_units,
    "high_scores": score_table_units,
    "level_catalog": xml_units,
    "level_scene": xml_units,
    "music_module": module_units,
    "pak_directory": pak_units,
    "particle_templates": xml_units,
    "picture_gif": gif_units,
    "picture_j2k": j2k_units,
    "picture_jpeg": jpeg_units,
    "picture_png": png_units,
    "picture_tga": tga_units,
    "player_profile": xml_units,
    "resource_manifest": xml_units,
    "sound_au": au_units,
    "sound_mp3": mp3_units,
    "sound_ogg": ogg_units,
    "sound_wav": wav_units,
    "tree_phases": xml_units,
    "xml_depth": xml_units,
    "xml_pull": xml_units,
}
