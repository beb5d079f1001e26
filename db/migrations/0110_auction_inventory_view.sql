-- A vehicle of an auction as the live bidding console lists it: the auction row's id is the
-- vehicle's (id), with its run, result, seller and photo, and the auction's code and date.
-- The view runs with the caller's rights, so the row policies of its tables decide what it shows.

