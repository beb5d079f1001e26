-- The bidder of a driver licence: the domain's bidder with that licence number, else a new
-- active bidder of the domain's public-buyers company. A licence without a number and a domain
-- without a public-buyers company are refused with their reason instead of an id of 0 that
-- the desk could only pass over in silence. Only for the session's own buyer domain.
-- Routine quendrix.pl_add_public_bidder: its current text is db/routines/quendrix/pl_add_public_bidder.sql

