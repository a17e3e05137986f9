/*
 * Builds the bill-of-lading project, sets up the report system and makes it the project's engine.
 */
#include "lading/LadingSession.h"

#include "lading/forms/LadingForms.h"

LadingSession::LadingSession() : RvProjectBOL({forms::billOfLadingForm()}) {
    forms::setUpReportSystem(RvSystem1);
    RvProjectBOL.setEngine(&RvSystem1);
}
