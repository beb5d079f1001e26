-- Transferring an assignment moved any vehicle of the pool to another pool of its vendors, and
-- reopened it there: a sold, paid, charged or billed vehicle took its sale, charges and payments
-- into the other pool's books (its charges hang on the vehicle), while the payments, receipts and
-- accounting rows that name it stayed in the first pool's, naming a vehicle it no longer has; a
-- closed vehicle was opened again. A vehicle now moves between pools only while nothing settled
-- hangs on it: it is open, unsold, unpaid, unbilled, without charges or payments, on no sale line
-- and in no accounting period. The refusal says what holds it.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_vehicle_move_refusal: its current text is db/routines/quendrix/pl_vehicle_move_refusal.sql
-- Routine quendrix.pl_transfer_assignment: its current text is db/routines/quendrix/pl_transfer_assignment.sql
