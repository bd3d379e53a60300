#pragma once

#include "pagegeometry/OtsuThreshold.h"
#include "pagegeometry/PaperBounds.h"
#include "pagegeometry/SkewEstimate.h"
#include "pagegeometry/SmallComponents.h"

#include <cstdint>

class CPictureBuffer;
class CPictureGreyLevels;

// Automatic clean-up of a photographed page: level it (Deskew), then cut away the desk around
// the paper (TrimToPaper). Both find the page on a grey copy with the page-geometry library
// and change the picture in place with the picture's own operations.

// The building blocks live in the page-geometry library; the photograph path names them as
// its own.
using PageGeom::EstimateSkewAngle;
using PageGeom::FindPaperBoundsInGrey;
using PageGeom::FoldSkew;
using PageGeom::NormaliseRawSkew;
using PageGeom::OtsuThreshold;
using PageGeom::PaperBounds;
using PageGeom::RefineSkewAngle;
using PageGeom::RemoveSmallComponents;
using PageGeom::SkewCorrection;
using PageGeom::SkewRefinement;
using PageGeom::SkewSampleGrid;
using PageGeom::SkewSampleGridFor;

// Raw angle of the picture's page (PageGeom::EstimatePageSkew on its grey levels).
float EstimatePictureSkew(const CPictureBuffer& picture);

// Levels the page. May replace the picture by a rotated, larger one (uncovered corners in the
// picture's background colour). Returns true when the picture was rotated.
bool Deskew(CPictureBuffer& picture);

// Paper area found by TrimToPaper, inclusive bounds in buffer coordinates (rows bottom-up).
PaperBounds FindPaperBounds(const CPictureBuffer& picture);

// Crops the picture to paper bounds found on its grey levels; false when nothing was found or
// the paper fills the picture.
bool CropToPaper(CPictureBuffer& picture, const PaperBounds& bounds);

// Crops the picture to the light paper area. Returns true when it was cropped.
bool TrimToPaper(CPictureBuffer& picture);

// Deskew followed by TrimToPaper, as a photograph goes through them, but only the part of the
// turned picture that the trim keeps is turned in colour: the paper is found on the turned
// grey levels first. Returns true when the picture was changed.
bool DeskewAndTrim(CPictureBuffer& picture);
// The same on the picture's grey levels read already (CPictureGreyLevels::Read of this very
// picture), which it uses up: they may be overwritten.
bool DeskewAndTrim(CPictureBuffer& picture, CPictureGreyLevels& grey);
